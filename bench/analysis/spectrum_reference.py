#!/usr/bin/python3
"""The reference of bench_analysis_spectrum: numpy's FFT and power on the samples the benchmark uses
(N = 1024, mean removed, window 1 - cos(2 pi k / N), power |X|^2 / N of the lower half, divided by
the largest bin), timed with timeit.

    /usr/bin/python3 bench/analysis/spectrum_reference.py [build/bench/analysis/bench_analysis_spectrum]

With the benchmark program named it also runs BM_ComputeSpectrum/1024 and prints both times.
"""
import json
import subprocess
import sys
import timeit

import numpy as np

N = 1024
k = np.arange(N)
samples = ((k * 7919) % 20011 - 10000) * 10 + np.where(k % 64 < 32, 40000, -40000)
weights = 1 - np.cos(2 * np.pi * np.arange(1, N + 1) / N)


def spectrum(x):
    y = (x - x.mean()) * weights
    p = np.abs(np.fft.fft(y)[: N // 2]) ** 2 / N
    return p / p.max()


x = samples.astype(np.float64)
spectrum(x)
runs = 20000
best = min(timeit.repeat(lambda: spectrum(x), number=runs, repeat=5)) / runs
print(f"numpy FFT and power, N = {N}: {best * 1e6:.2f} us")
if len(sys.argv) > 1:
    out = subprocess.run([sys.argv[1], "--benchmark_filter=BM_ComputeSpectrum/1024$", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    b = json.loads(out)["benchmarks"][0]
    print(f"ComputeSpectrum, N = {N}: {b['real_time']:.2f} {b['time_unit']}")
