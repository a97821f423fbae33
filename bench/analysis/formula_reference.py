#!/usr/bin/python3
"""Writes formula_bench_expected.h: the samples of the benchmark's formula over its data, worked
out with numpy in extended precision (numpy.longdouble, the 80-bit float on x86-64), and prints
how long numpy takes for it, for comparison with the benchmark.

    ((A + B) x C - D / E) + (F x 2 - (G + H) / 3) x I - J

Operands are sample / 1000; a zero divisor gives 0 at that sample; the result is stored as
trunc(value x 1000). Run from this folder: /usr/bin/python3 formula_reference.py
"""
import timeit

import numpy as np

LD = np.longdouble
N = 1200
i = np.arange(1, N + 1)


def curve(k):
    # The benchmark's data: curve k (1..10) at sample i, stored units.
    return ((i * (31 + 7 * k) + 11 * k * k) % 4001) - 2000


raw = [curve(k) for k in range(1, 11)]
A, B, C, D, E, F, G, H, I, J = (r.astype(LD) / LD(1000) for r in raw)


def safe_div(a, b):
    out = np.zeros_like(a)
    nz = b != 0
    out[nz] = a[nz] / b[nz]
    return out


def formula():
    left = (A + B) * C - safe_div(D, E)
    right = (F * LD(2) - safe_div(G + H, np.full(N, LD(3))))
    return left + right * I - J


v = formula()
stored = np.trunc(v * LD(1000)).astype(np.int64)
assert np.all(np.abs(stored) < 2**31)
assert np.count_nonzero(raw[4] == 0) > 0, "E has zeros"

t = min(timeit.repeat(formula, number=200, repeat=5)) / 200
print("numpy (longdouble): %.1f us per evaluation" % (t * 1e6))

with open("formula_bench_expected.h", "w") as f:
    f.write("// Written by formula_reference.py: do not edit.\n#pragma once\n\n#include <cstdint>\n\n")
    f.write("constexpr std::int32_t kFormulaBenchExpected[%d] = {\n" % N)
    for k in range(0, N, 12):
        f.write("    " + ", ".join(str(int(x)) for x in stored[k:k + 12]) + ",\n")
    f.write("};\n")
