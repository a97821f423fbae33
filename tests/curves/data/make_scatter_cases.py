#!/usr/bin/python3
"""Writes the expected branches of the scatter display tests into ../scatter_cases.h.

Run from this folder: /usr/bin/python3 make_scatter_cases.py (needs numpy; numpy.longdouble is the
80-bit extended float on x86-64). The header is committed; the tests compare the program's branch
building against it. Everything here follows the definition of the scatter display step by step,
never the program:

- the range of x over samples 1..1200, RangeFactor = RangeEnd / 600000 held in a 48-bit real
  (40 significant bits, ties to even), the grid step gs = RangeFactor * 500 held likewise;
- the turning points over the groups of six samples 3t+1..3t+6 (t = 0..397): d = sum of the last
  three x minus sum of the first three, the candidate at the group's first largest (d < 0) or first
  smallest (d > 0) x, a reversal when the previous slope and d lie beyond the threshold RangeEnd
  div 1000 on opposite sides, at most 7 branches, a new border more than 5 samples after the last;
  groups with a sample whose x and y are both 0 are passed over; the last border is 1199;
- the grid: position n and value g (a 48-bit real after every step) carried from branch to branch;
  a first branch whose end lies below its start starts at n 1201, g RangeLast, any other at n 0,
  g RangeFirst; per segment m = dy div dx toward zero, the grid value written is
  round_half_even((g - x1) * m) + y1 in extended precision, or y(s+1) where round(g) meets x2.
"""
from fractions import Fraction
import math
import random

import numpy as np

from real48_reference import real48

LD = np.longdouble
N = 1200
assert np.finfo(LD).nmant == 63, "needs the 80-bit extended float"


def ld(f):
    return LD(f.numerator) / LD(f.denominator)


def round_even(f):
    return round(f)  # Fraction rounding is half to even


def div0(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def branches(x, y, th):
    b = [1]
    k = 1
    sp = 0
    for t in range(398):
        idx = list(range(3 * t + 1, 3 * t + 7))
        if any(x[s - 1] == 0 and y[s - 1] == 0 for s in idx):
            continue
        xs = [x[s - 1] for s in idx]
        i_max = idx[xs.index(max(xs))]
        i_min = idx[xs.index(min(xs))]
        d = sum(xs[3:]) - sum(xs[:3])
        p = i_max if d < 0 else (i_min if d > 0 else 0)
        if (sp > th and d < -th) or (sp < -th and d > th):
            if k < 7 and p > b[k - 1] + 5:
                k += 1
                b.append(p)
        if d > th or d < -th:
            sp = d
    b.append(1199)
    return k, b


def scatter(x, y):
    first, last = min(x), max(x)
    range_end = last - first
    factor = real48(Fraction(*(LD(range_end) / LD(600000)).as_integer_ratio()))
    gs = real48(Fraction(*(ld(factor) * LD(500)).as_integer_ratio()))
    th = div0(range_end, 1000)
    k, b = branches(x, y, th)
    w = [[0] * N for _ in range(k)]
    falling = x[b[1] - 1] < x[b[0] - 1]
    n = N + 1 if falling else 0
    g = Fraction(last if falling else first)

    def step(g, up):
        v = ld(g) + ld(gs) if up else ld(g) - ld(gs)
        return real48(Fraction(*v.as_integer_ratio()))

    for br in range(k):
        for s in range(b[br], b[br + 1]):
            x1, x2, y1, y2 = x[s - 1], x[s], y[s - 1], y[s]
            dx = x2 - x1
            if dx == 0 or gs <= 0:
                continue
            m = div0(y2 - y1, dx)

            def value():
                v = (ld(g) - LD(x1)) * LD(m)
                return round_even(Fraction(*v.as_integer_ratio())) + y1

            if dx > 0:
                while x2 > round_even(g) and n != N:
                    if x2 > round_even(g):
                        n += 1
                        if n <= N:
                            w[br][n - 1] = value()
                        g = step(g, True)
                    if x2 == round_even(g) and n < N:
                        n += 1
                        w[br][n - 1] = y2
                        g = step(g, True)
            else:
                while x2 < round_even(g) and n != 1:
                    if x2 < round_even(g):
                        n -= 1
                        if n > 0:
                            w[br][n - 1] = value()
                        g = step(g, False)
                    if x2 == round_even(g) and n > 1:
                        n -= 1
                        w[br][n - 1] = y2
                        g = step(g, False)
    return dict(first=first, last=last, end=range_end, th=th, k=k, borders=b, grid=w)


rng = random.Random(25)
cases = []

# A displacement rising over the whole course, a force growing with it.
x = [7 + 5 * s for s in range(1, N + 1)]
y = [20 * s + (s * s) // 50 for s in range(1, N + 1)]
cases.append(("rising", x, y))

# Up to sample 600, then back: loading and unloading of a spring with some play.
x = [12 * s if s <= 600 else 12 * (1200 - s) for s in range(1, N + 1)]
y = [35 * v // 12 + (400 if s > 600 else 0) for s, v in zip(range(1, N + 1), x)]
cases.append(("rise then fall", x, y))

# Falling first, from a positive start down below zero and back up.
x = [9000 - 30 * s if s <= 450 else 9000 - 30 * 450 + 18 * (s - 450) for s in range(1, N + 1)]
y = [-4 * v + 1000 for v in x]
cases.append(("fall then rise", x, y))

# Jitter: a short fall at sample 300 is a reversal; the rise 3 samples later is passed over.
x = []
for s in range(1, N + 1):
    if s <= 300:
        v = 40 * s
    elif s <= 303:
        v = 40 * 300 - 900 * (s - 300)
    else:
        v = 40 * 300 - 2700 + 40 * (s - 303)
    x.append(v)
y = [v // 3 + rng.randint(-50, 50) for v in x]
cases.append(("reversals closer than 6", x, y))

# A triangle wave of 10 periods: more than 7 reversals, never more than 7 branches.
x = []
for s in range(1, N + 1):
    ph = (s - 1) % 120
    x.append(100 * ph if ph < 60 else 100 * (120 - ph))
y = [2 * v + 5000 for v in x]
cases.append(("more than 7 reversals", x, y))

# Zeros: no turning point, one flat branch.
x = [0] * N
y = [0] * N
cases.append(("zeros", x, y))

results = []
for name, x, y in cases:
    r = scatter(x, y)
    results.append((name, x, y, r))
    print(name, r["k"], r["borders"][: r["k"] + 1])

assert results[0][3]["k"] == 1
assert results[1][3]["k"] == 2 and abs(results[1][3]["borders"][1] - 600) <= 6
assert results[2][3]["k"] == 2
# The rise 3 samples after the fall is no new branch.
assert results[3][3]["k"] == 2 and results[3][3]["borders"][1] == 300
assert results[4][3]["k"] == 7
assert results[5][3]["k"] == 1


def ints(values, per_line=20):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join(str(v) for v in values[i:i + per_line]) + ",")
    return "\n".join(lines)


with open("../scatter_cases.h", "w") as out:
    out.write("// Written by tests/curves/data/make_scatter_cases.py; do not edit.\n")
    out.write("#pragma once\n#include <cstdint>\n#include <vector>\n")
    out.write("namespace qvxview::test::scatter_cases {\n")
    out.write("struct Case {\n    const char* name;\n    std::vector<std::int32_t> x;\n"
              "    std::vector<std::int32_t> y;\n    std::int32_t rangeFirst, rangeLast, rangeEnd, threshold;\n"
              "    int count;\n    std::vector<int> borders;\n    std::vector<std::vector<std::int32_t>> grid;\n};\n")
    out.write("inline const Case kCases[] = {\n")
    for name, x, y, r in results:
        out.write("{\"%s\",\n{\n%s\n},\n{\n%s\n},\n" % (name, ints(x), ints(y)))
        out.write("%d, %d, %d, %d, %d,\n{%s},\n{\n" % (r["first"], r["last"], r["end"], r["th"], r["k"],
                                                      ", ".join(str(v) for v in r["borders"])))
        for col in r["grid"]:
            out.write("{\n%s\n},\n" % ints(col))
        out.write("}},\n")
    out.write("};\n}\n")
