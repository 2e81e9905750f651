"""Side-by-side timing for the benchmark scripts: every candidate warmed up, then run in
turn, round after round, so that drifts in machine load hit them all alike."""


def interleaved(candidates, runs, warm=3):
    """candidates: name -> function that runs once and returns its measurement.
    Returns name -> list of `runs` measurements."""
    for run in candidates.values():
        for _ in range(warm):
            run()
    samples = {name: [] for name in candidates}
    for _ in range(runs):
        for name, run in candidates.items():
            samples[name].append(run())
    return samples
