"""Side-by-side timing for the benchmark scripts: every candidate warmed up, then run in
turn, round after round, so that drifts in machine load hit them all alike. The order is
shuffled each round: in a fixed order a candidate's place alone moved its median by a fifth
and more (one program measured 52 ms in one place and 65 ms in another)."""
import random


def interleaved(candidates, runs, warm=3):
    """candidates: name -> function that runs once and returns its measurement.
    Returns name -> list of `runs` measurements."""
    for run in candidates.values():
        for _ in range(warm):
            run()
    order = list(candidates.items())
    # The same orders every time the script runs, so that two runs of it are alike.
    shuffle = random.Random(1).shuffle
    samples = {name: [] for name in candidates}
    for _ in range(runs):
        shuffle(order)
        for name, run in order:
            samples[name].append(run())
    return samples
