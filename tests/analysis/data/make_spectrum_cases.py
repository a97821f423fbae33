#!/usr/bin/python3
"""Writes the expected spectra of the spectrum tests into ../spectrum_cases.h.

Run from this folder: /usr/bin/python3 make_spectrum_cases.py (needs numpy; numpy.longdouble is
the 80-bit extended float on x86-64). The header is committed. Two expectations per case, both
from the definition of the spectrum, never from the program:

- `emulated`: the steps in 32-bit floats, one rounding per operation (numpy.float32 scalars and
  arrays round every operation): samples, their float sum and mean, the mean removed, the window
  weight 1 + cos(3.14159 (k - N/2) / (N/2)) formed in extended precision and rounded to a float,
  the 1-based bit reversal, the butterflies with twiddles (cos, -sin)(3.14159 / le1) rounded to
  floats and the recurrence u := u w, the power (re^2 + im^2) / N, the division by the largest bin.
- `reference` (N = 4 .. 1024): numpy.fft.fft in double precision on the same samples: mean removed, for Hann the
  weight 1 - cos(2 pi k / N), k = 1..N, power |X|^2 / N of bins 0 .. N/2 - 1, divided by the
  largest when normalised. The script checks the emulation against it: within 1e-4 of the largest
  bin, and within 1e-3 relative on every bin above 1e-3 of the largest.
"""
import math
import random

import numpy as np

LD = np.longdouble
F = np.float32
assert np.finfo(LD).nmant == 63, "needs the 80-bit extended float"
PI = LD("3.14159")

rng = random.Random(30)


def emulate(samples, hann, normalise):
    n = len(samples)
    x = np.array(samples, dtype=np.int64).astype(F)
    s = F(0)
    for v in x:
        s = F(s + v)
    mean = F(s / F(n))
    x = x - mean
    assert x.dtype == F
    if hann:
        half = LD(n // 2)
        w = np.array([F(LD(1) + np.cos(PI * (LD(k) - half) / half)) for k in range(1, n + 1)], dtype=F)
        x = x * w
    re = x.copy()
    im = np.zeros(n, dtype=F)
    # 1-based bit reversal of the real parts.
    j = 1
    for i in range(1, n):
        if i < j:
            re[i - 1], re[j - 1] = re[j - 1], re[i - 1]
        k = n // 2
        while k < j:
            j -= k
            k //= 2
        j += k
    stages = int(round(math.log2(n)))
    for l in range(1, stages + 1):
        le = 2 ** l
        le1 = le // 2
        wr = F(np.cos(PI / LD(le1)))
        wi = F(-np.sin(PI / LD(le1)))
        ur = np.zeros(le1, dtype=F)
        ui = np.zeros(le1, dtype=F)
        ur[0], ui[0] = F(1), F(0)
        for m in range(1, le1):
            pr, pi = ur[m - 1], ui[m - 1]
            ur[m] = F(F(pr * wr) - F(pi * wi))
            ui[m] = F(F(pr * wi) + F(pi * wr))
        for base in range(0, n, le):
            a = slice(base, base + le1)
            b = slice(base + le1, base + le)
            tr = re[b] * ur - im[b] * ui
            ti = re[b] * ui + im[b] * ur
            yr, yi = re[a].copy(), im[a].copy()
            re[b], im[b] = yr - tr, yi - ti
            re[a], im[a] = yr + tr, yi + ti
    p = (re[: n // 2] * re[: n // 2] + im[: n // 2] * im[: n // 2]) / F(n)
    assert p.dtype == F
    if normalise:
        largest = p.max()
        assert largest > 0
        p = p / largest
    return p


def reference(samples, hann, normalise):
    n = len(samples)
    x = np.array(samples, dtype=np.float64)
    x = x - x.mean()
    if hann:
        k = np.arange(1, n + 1)
        x = x * (1 - np.cos(2 * np.pi * k / n))
    p = np.abs(np.fft.fft(x)[: n // 2]) ** 2 / n
    if normalise:
        p = p / p.max()
    return p


def check(got, want, what):
    top = want.max()
    err = np.abs(got.astype(np.float64) - want)
    assert err.max() <= 1e-4 * top, (what, err.max() / top)
    big = want > 1e-3 * top
    rel = err[big] / want[big]
    assert rel.max() <= 1e-3, (what, rel.max())


# One curve of 1200 samples (stored units, value x 1000): three tones, a drift and noise.
curve = []
for i in range(1200):
    v = 20000 * math.sin(2 * math.pi * i * 0.0371) + 7000 * math.cos(2 * math.pi * i * 0.1113 + 0.4)
    v += 2500 * math.sin(2 * math.pi * i * 0.31) + 15 * i + rng.gauss(0, 800) + 123456
    curve.append(int(round(v)))
# A second curve whose name is the same as the first's: the chosen curve counts.
decoy = [rng.randint(-100000, 100000) for _ in range(1200)]

cases = []
for n, offset in ((4, 3), (8, 11), (16, 5), (256, 37), (1024, 170)):
    for hann in (False, True):
        for normalise in (False, True):
            samples = curve[offset:offset + n]
            e = emulate(samples, hann, normalise)
            r = reference(samples, hann, normalise)
            check(e, r, (n, hann, normalise))
            cases.append((n, offset, hann, normalise, e, r))


def floats(v):
    out = []
    for i in range(0, len(v), 6):
        out.append("    " + ", ".join((float(x).hex() + "f") if x != 0 else "0.0f" for x in v[i:i + 6]) + ",")
    return "{\n" + "\n".join(out) + "\n}"


def doubles(v):
    out = []
    for i in range(0, len(v), 6):
        out.append("    " + ", ".join(repr(float(x)) for x in v[i:i + 6]) + ",")
    return "{\n" + "\n".join(out) + "\n}"


def ints(v):
    out = []
    for i in range(0, len(v), 12):
        out.append("    " + ", ".join(str(x) for x in v[i:i + 12]) + ",")
    return "{\n" + "\n".join(out) + "\n}"


out = ["// Written by tests/analysis/data/make_spectrum_cases.py; do not edit.",
       "#pragma once",
       "#include <cstdint>",
       "#include <vector>",
       "namespace qvxview::test::spectrum_cases {",
       f"inline const std::vector<std::int32_t> kCurve = {ints(curve)};",
       f"inline const std::vector<std::int32_t> kDecoy = {ints(decoy)};",
       "struct Case { int n; int offset; bool hann; bool normalise; std::vector<float> emulated; "
       "std::vector<double> reference; };",
       "inline const Case kCases[] = {"]
for n, offset, hann, normalise, e, r in cases:
    out.append(f"{{{n}, {offset}, {str(hann).lower()}, {str(normalise).lower()}, {floats(e)}, {doubles(r)}}},")
out.append("};")
out.append("} // namespace qvxview::test::spectrum_cases")
with open("../spectrum_cases.h", "w") as f:
    f.write("\n".join(out) + "\n")
print("cases:", [(c[0], c[2], c[3]) for c in cases])
