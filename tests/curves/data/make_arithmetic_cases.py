#!/usr/bin/python3
"""Writes the expected values of the curve arithmetic tests into ../arithmetic_cases.h.

Run from this folder: /usr/bin/python3 make_arithmetic_cases.py (needs numpy; numpy.longdouble is
the 80-bit extended float on x86-64). The header is committed; the tests compare the program's
curve arithmetic against it. Every value here comes from the definitions of the commands, step
by step in the precision each one is defined in, never from the program:

- differentiation: d = x[i+1]/1000 - x[i]/1000 in extended precision, trunc(d * 1000);
- mean and spread: 32-bit floats after every step (each value x/1000, each sum, the mean, each
  deviation), the squares as exp(float32(2 * ln|e|)) the way the program's power helper forms
  them;
- correlation: per term trunc((a*b / 1000) * (1 / count)) in extended precision, products exact;
- first-order filter: alpha = 1/r, then 1/n, rounded to a 48-bit real (40 significant bits,
  ties to even), y += round_half_even(alpha * (x - y));
- moving average: trunc of the mean of n samples, in place in increasing order.
"""
import random
from fractions import Fraction

import numpy as np

from real48_reference import real48

LD = np.longdouble
N = 1200
assert np.finfo(LD).nmant == 63, "needs the 80-bit extended float"

rng = random.Random(26)


def trunc_ld(v):
    return int(np.trunc(v))


# ---- differentiation ------------------------------------------------------------------------------
def differentiate(x, ext=True):
    T = LD if ext else np.float64
    x = list(x) + [0] * (N - len(x))
    d = [T(0)] * (N + 1)
    for i in range(2, N):
        if x[i] == 0:  # x[i + 1], 1-based
            d[i] = T(0)
            continue
        v = T(x[i]) / T(1000) - T(x[i - 1]) / T(1000)
        d[i] = d[i - 1] if (v == 0 and x[i - 1] != x[i - 2]) else v
    out = list(x)
    for i in range(2, N):
        out[i - 1] = int(np.trunc(d[i] * T(1000)))
    out[N - 1] = 0
    return out


diff_cases = []
# The worked examples: the pair 1, 2 gives 0, the pair 0, 5 gives 5, the pair 5, 9 gives 4; the
# first flat step after 9 keeps the slope 4.
x = [7, 1, 2, 0, 5, 9, 9]
y = differentiate(x)
assert y[:8] == [7, 0, 0, 5, 4, 4, 0, 0], y[:8]
diff_cases.append(("worked pairs", x, y))
# The staircase 0, 0, 5, 5, 5, 9: the first 5 after the rise keeps the slope, further flat samples
# give 0.
x = [0, 0, 5, 5, 5, 9, 9, 9]
y = differentiate(x)
assert y[:9] == [0, 5, 5, 0, 4, 4, 0, 0, 0], y[:9]
diff_cases.append(("staircase", x, y))
# Pairs where double precision would give another result than extended precision, of small and
# large values, rising and falling.
found = 0
deltas = [1, -1, 3, -7, 11, 1001]
tries = 0
while found < 6:
    tries += 1
    assert tries < 200000
    delta = deltas[found]
    u = rng.randint(-3000, 3000) if found < 3 else rng.randint(-2_000_000, 2_000_000)
    v = u + delta
    if v == 0:
        continue
    a = differentiate([0, u, v])
    b = differentiate([0, u, v], ext=False)
    if a[1] != b[1]:
        diff_cases.append((f"extended {u},{v}", [0, u, v], a))
        found += 1
assert found >= 6
# A longer curve with large values.
x = [rng.randint(-2_000_000, 2_000_000) for _ in range(300)]
diff_cases.append(("random", x, differentiate(x)))


# ---- mean and spread ---------------------------------------------------------------------------
def value32(v):
    return np.float32(LD(v) / LD(1000))


def mean32(x, l, r):
    s = np.float32(0)
    for i in range(l, r + 1):
        s = np.float32(LD(s) + LD(value32(x[i - 1])))
    return np.float32(LD(s) / LD(r - l + 1))


def power2(base):
    p = np.float32(LD(2.0) * np.log(LD(base)))
    return np.float64(np.exp(LD(p)))


def spread32(x, l, r):
    m = mean32(x, l, r)
    q = np.float32(0)
    for i in range(l, r + 1):
        e = np.float32(LD(value32(x[i - 1])) - LD(m))
        if e != 0:
            q = np.float32(LD(q) + LD(power2(abs(np.float64(e)))))
    return np.float32(LD(q) / LD(r - l + 1))


mean_cases = []
x = [1000, 2000, 4000]
mean_cases.append(("1, 2, 4", x, 1, 3))
x = [rng.randint(-300_000, 300_000) for _ in range(80)]
mean_cases.append(("random", x, 5, 72))
x = [123456] * 10
mean_cases.append(("one sample", x, 4, 4))
x = [rng.randint(-2_000_000_000, 2_000_000_000) for _ in range(N)]
mean_cases.append(("whole curve, large values", x, 1, N))
mean_expected = [(name, x, l, r, mean32(x, l, r), spread32(x, l, r)) for name, x, l, r in mean_cases]
m = mean_expected[0]
assert abs(float(m[4]) - 7 / 3) < 1e-6 and abs(float(m[5]) - 14 / 9) < 1e-6
assert mean_expected[2][4] == np.float32(123.456) and mean_expected[2][5] == 0


# ---- correlation ----------------------------------------------------------------------------------
from correlation_terms import correlate  # noqa: E402


corr_cases = []
a = [rng.randint(-3000, 3000) for _ in range(20)]
b = [rng.randint(-3000, 3000) for _ in range(20)]
corr_cases.append(("short cross", a, b, 3, 12))
# Samples beyond 46.34: every product is beyond 32 bits.
a = [rng.choice([-1, 1]) * rng.randint(50_000, 300_000) for _ in range(N)]
b = [rng.choice([-1, 1]) * rng.randint(50_000, 300_000) for _ in range(N)]
corr_cases.append(("products beyond 32 bits", a, b, 40, 640))
corr_cases.append(("auto, cut to 599", a, a, 100, 701))
corr_cases.append(("two samples", a, b, 17, 18))
# Only the samples up to the right border are read.
corr_expected = [(name, a[:r], b[:r], l, r, correlate(a, b, l, r)) for name, a, b, l, r in corr_cases]
# Two samples: t[1] is the mean of the two products, each truncated after the division by 2.
_, a, b, l, r, t = corr_expected[3]
assert t[0] == trunc_ld(LD(a[16] * b[16]) / LD(1000) * (LD(1) / LD(2))) + \
    trunc_ld(LD(a[17] * b[17]) / LD(1000) * (LD(1) / LD(2)))
assert all(v == 0 for v in t[1:])
assert any(abs(a[i] * b[i]) >= 2**31 for i in range(N))


# ---- filters ---------------------------------------------------------------------------------------
def round_half_even(v):
    return int(np.rint(v))


def first_order(x, n):
    x = list(x)
    y = x[0]

    def step(r, alpha):
        nonlocal y
        al = LD(alpha.numerator) / LD(alpha.denominator)
        assert Fraction(*al.as_integer_ratio()) == alpha
        y = y + round_half_even(al * LD(x[r - 1] - y))
        x[r - 1] = y

    for r in range(1, min(n, N) + 1):
        step(r, real48(LD(1) / LD(r)))
    alpha = real48(LD(1) / LD(n))
    for r in range(n + 1, N + 1):
        step(r, alpha)
    return x


def moving(x, n):
    x = list(x)
    for r in range(1, N + 2 - n):
        s = sum(x[r - 1:r - 1 + n])
        x[r - 1] = (abs(s) // n) * (1 if s >= 0 else -1)  # toward zero
    return x


filter_input = [rng.randint(-50_000, 50_000) + (20_000 if i > 600 else 0) for i in range(N)]
# The rounding halves: a step of 3 with alpha 1/2 lands on a half.
filter_input[0:4] = [0, 3, 5, -5]
pt1 = [(n, first_order(filter_input, n)) for n in (1, 2, 3, 20, 255)]
assert pt1[0][1] == filter_input  # n = 1: y follows x
mov = [(n, moving(filter_input, n)) for n in (3, 5)]
assert mov[0][1][N - 2:] == filter_input[N - 2:]


# ---- the header -------------------------------------------------------------------------------------
def arr(v):
    lines = []
    for i in range(0, len(v), 12):
        lines.append("    " + ", ".join(str(int(x)) for x in v[i:i + 12]) + ",")
    return "{\n" + "\n".join(lines) + "\n}"


def hexfloat(f):
    return float(np.float32(f)).hex() + "f" if f != 0 else "0.0f"


out = []
out.append("// Written by tests/curves/data/make_arithmetic_cases.py; do not edit.")
out.append("#pragma once")
out.append("#include <cstdint>")
out.append("#include <vector>")
out.append("namespace qvxview::test::cases {")
out.append("struct DiffCase { const char* name; std::vector<std::int32_t> x; std::vector<std::int32_t> expected; };")
out.append("inline const DiffCase kDiffCases[] = {")
for name, x, y in diff_cases:
    out.append(f'{{"{name}", {arr(x)}, {arr(y)}}},')
out.append("};")
out.append("struct MeanCase { const char* name; std::vector<std::int32_t> x; int left, right; float mean, spread; };")
out.append("inline const MeanCase kMeanCases[] = {")
for name, x, l, r, mn, sp in mean_expected:
    out.append(f'{{"{name}", {arr(x)}, {l}, {r}, {hexfloat(mn)}, {hexfloat(sp)}}},')
out.append("};")
out.append("struct CorrCase { const char* name; std::vector<std::int32_t> a, b; int left, right; "
           "std::vector<std::int32_t> expected; };")
out.append("inline const CorrCase kCorrCases[] = {")
for name, a, b, l, r, t in corr_expected:
    out.append(f'{{"{name}", {arr(a)}, {arr(b)}, {l}, {r}, {arr(t)}}},')
out.append("};")
out.append(f"inline const std::vector<std::int32_t> kFilterInput = {arr(filter_input)};")
out.append("struct FilterCase { int n; std::vector<std::int32_t> expected; };")
out.append("inline const FilterCase kFirstOrderCases[] = {")
for n, y in pt1:
    out.append(f"{{{n}, {arr(y)}}},")
out.append("};")
out.append("inline const FilterCase kMovingAverageCases[] = {")
for n, y in mov:
    out.append(f"{{{n}, {arr(y)}}},")
out.append("};")
out.append("} // namespace qvxview::test::cases")
with open("../arithmetic_cases.h", "w") as f:
    f.write("\n".join(out) + "\n")
print("diff cases:", [c[0] for c in diff_cases])
