"""The correlation of the curve window's "Korrelation" over a picked range, term by term.

Shared by the scripts that write expected values (make_arithmetic_cases.py here, and the
correlation dialog's end-to-end case in tests/analysis/data). numpy.longdouble is the 80-bit
extended float on x86-64: per term trunc((a*b / 1000) * (1 / count)) in extended precision, the
products exact; the range cut to 600 samples. It checks itself against numpy.correlate.
"""
import numpy as np

LD = np.longdouble
N = 1200


def trunc_ld(v):
    return int(np.trunc(v))


def correlate(a, b, l, r):
    a = list(a) + [0] * (N - len(a))
    b = list(b) + [0] * (N - len(b))
    A = lambda i: a[i - 1]
    B = lambda i: b[i - 1]
    if r - l > 600:
        r = l + 599
    D = r - l
    assert D >= 1
    t = [0] * (N + 1)

    def term(p, div):
        v = (LD(p) / LD(1000)) * (LD(1) / LD(div))
        return trunc_ld(v)

    for i in range(1, D):
        k = D - i
        for j in range(1, i + 1):
            t[i] += term(A(l - 1 + k + j) * B(l - 1 + j), i)
            t[2 * D - i] += term(B(l - 1 + k + j) * A(l - 1 + j), i)
    for n in range(l, r + 1):
        t[D] += term(A(n) * B(n), r - l + 1)
    for v in t:
        assert -2**31 <= v < 2**31
    # Without the truncation every lag is numpy's correlation divided by its number of products.
    seg_a = np.array(a[l - 1:l - 1 + D], dtype=np.float64)
    seg_b = np.array(b[l - 1:l - 1 + D], dtype=np.float64)
    full = np.correlate(seg_a, seg_b, mode="full")  # lags -(D-1) .. D-1
    for k in range(1, D):
        exact = sum(A(n + k) * B(n) for n in range(l, l + D - k)) / 1000 / (D - k)
        assert abs(full[D - 1 + k] / 1000 / (D - k) - exact) <= 1e-6 * max(1, abs(exact))
        assert abs(t[D - k] - exact) <= D  # each of D - k terms loses less than 1
        exact_after = sum(B(n + k) * A(n) for n in range(l, l + D - k)) / 1000 / (D - k)
        assert abs(t[D + k] - exact_after) <= D
    return t[1:]
