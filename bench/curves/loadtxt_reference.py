#!/usr/bin/python3
"""Reference for the picture load benchmark: numpy.loadtxt on the same picture file.

Usage (Debian's python3-numpy):
    PICTURE_BENCH_FILE=/tmp/PROBE.B1 build/bench/curves/bench_curves --benchmark_filter=Plain
    /usr/bin/python3 bench/curves/loadtxt_reference.py /tmp/PROBE.B1 [repeats]

Reads the sample lines (the names line skipped) into a float array and prints the fastest, the
median and the slowest wall time of the repeats (loadtxt alone: the conversion to value x 1000
that the picture reader does as well is left out, which makes the reference stricter).
"""

import statistics
import sys
import time

import numpy


def load(path):
    return numpy.loadtxt(path, skiprows=1, dtype=numpy.float64)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    shape = load(path).shape
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        load(path)
        times.append(time.perf_counter() - start)
    ms = sorted(t * 1000.0 for t in times)
    print(f"numpy {numpy.__version__} loadtxt {path}: {shape[0]} rows x {shape[1]} columns, {repeats} runs")
    print(f"  fastest {ms[0]:.3f} ms, median {statistics.median(ms):.3f} ms, slowest {ms[-1]:.3f} ms")


if __name__ == "__main__":
    main()
