"""Side-by-side timing for the benchmark scripts: every candidate warmed up, then run in
turn, round after round, so that drifts in machine load hit them all alike. The order is
shuffled each round: in a fixed order a candidate's place alone moved its median by up to a
fifth (two programs of equal cost, swapped in the order, swapped their figures)."""
import random


def interleaved(candidates, runs, warm=3, seed=1):
    """candidates: name -> function that runs once and returns its measurement.
    Returns name -> list of `runs` measurements."""
    for run in candidates.values():
        for _ in range(warm):
            run()
    order = list(candidates.items())
    shuffle = random.Random(seed).shuffle
    samples = {name: [] for name in candidates}
    for _ in range(runs):
        shuffle(order)
        for name, run in order:
            samples[name].append(run())
    return samples
