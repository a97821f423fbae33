#!/usr/bin/python3
"""Writes the expected values of the formula evaluation tests into ../formula_cases.h.

Run from this folder: /usr/bin/python3 make_formula_cases.py (needs numpy; numpy.longdouble is the
80-bit extended float on x86-64). The header is committed; the tests build each formula with the
editor's buttons on the fixture below, execute it and compare. Every expected value is worked out
here from the definitions, written out per case as plain nested operations in the order the
arithmetic rules give (products and quotients before sums and differences, left to right, groups
first), never from the program:

- curve samples are stored value x 1000 in 32 bits; an operand curve is sample / 1000 in extended
  precision, a result curve trunc(value x 1000);
- constants are 48-bit reals (40 significant bits, ties to even): a typed constant is its text
  rounded to extended precision, then to 48 bits; every constant-with-constant step is rounded to
  48 bits; a constant that meets a curve is used as it is, in extended precision;
- a zero divisor gives 0;
- mean: the sum kept as a 48-bit real after every step, divided by N; variance: the squares as
  exp(float32(2 * ln|e|)) of the deviation held as a double (the power helper's way), summed as
  a 48-bit real, divided by N;
- a sign mark negates the operand's input curve; two marks cancel;
- constant results are shown in the general format with 15 significant digits.
"""
from decimal import Decimal, ROUND_HALF_UP
from fractions import Fraction

import numpy as np

LD = np.longdouble
assert np.finfo(LD).nmant == 63, "needs the 80-bit extended float"

N = 8
# Samples 1..N of the fixture's curves (stored values); the picture's SampleCount is 5, samples
# 6..N still take part. Samples beyond N hold 99999 in every curve and must never count.
CURVES = {
    "A": [1500, -2250, 3000, 125, 7000, -4500, 2000, 1],
    "B": [2000, 0, -1500, 4000, 500, 3000, 0, -2500],
    "C": [300, 1700, -900, 2200, 5100, -3300, 50, 1000],
    "T-1": [0, 1000, 3000, 3000, 6000, 6000, 0, 5000],
}
ORDER = ["A", "B", "C", "T-1"]


# ---- number formats --------------------------------------------------------------------------------
def round_bits(f, bits):
    """The Fraction f rounded to `bits` significant bits, ties to even."""
    if f == 0:
        return Fraction(0)
    sign = -1 if f < 0 else 1
    a = abs(f)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    scale = Fraction(2) ** (e - bits + 1)
    q = a / scale
    m = q.numerator // q.denominator
    rest = q - m
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and m % 2 == 1):
        m += 1
    return sign * m * scale


def frac(x):
    return Fraction(*LD(x).as_integer_ratio())


def r48(x):
    """A value held as 48-bit real (as a Python float, which holds it exactly)."""
    v = round_bits(frac(x), 40)
    return float(v)


def parse48(text):
    """A typed constant: the decimal text to extended precision, then to 48 bits."""
    return float(round_bits(round_bits(Fraction(text), 64), 40))


def general15(v):
    """The general format with 15 significant digits: no '+', trailing zeros dropped."""
    if v == 0:
        return "0"
    d = Decimal(v)
    neg = d < 0
    d = abs(d)
    exp10 = d.adjusted()  # position of the first digit
    q = d.quantize(Decimal(1).scaleb(exp10 - 14), rounding=ROUND_HALF_UP)
    if q.adjusted() != exp10:  # rounded up to the next power of ten
        exp10 = q.adjusted()
        q = q.quantize(Decimal(1).scaleb(exp10 - 14), rounding=ROUND_HALF_UP)
    digits = str(q.scaleb(-(exp10 - 14)).to_integral_value())
    assert len(digits) == 15, digits
    if exp10 + 1 > 15 or v != 0 and abs(v) < 0.00001:
        m = digits.rstrip("0")
        s = m[0] + ("." + m[1:] if len(m) > 1 else "") + "E" + str(exp10)
    else:
        s = format(q, "f")
        if "." in s:
            s = s.rstrip("0").rstrip(".")
    return ("-" if neg else "") + s


# ---- values ------------------------------------------------------------------------------------------
class V:
    def __init__(self, kind, c=0.0, curve=None):
        self.kind = kind  # "k" constant, "c" curve
        self.c = c
        self.curve = curve


def K(text):
    t = text
    neg = False
    if t.startswith("(-") and t.endswith(")"):
        neg, t = True, t[2:-1]
    elif t.startswith("-") and len(t) > 1:
        neg, t = True, t[1:]
    v = parse48(t)
    return V("k", r48(LD(0) - LD(v)) if neg else v)


def x(name, neg=False):
    s = [LD(v) / LD(1000) for v in CURVES[name]]
    return [LD(0) - v for v in s] if neg else s


def curve(name, neg=False):
    return V("c", curve=x(name, neg))


def _op(a, op, b):
    if op == "+":
        return a + b
    if op == "-":
        return a - b
    if op == "*":
        return a * b
    return LD(0) if b == 0 else a / b


def combine(a, op, b):
    if a.kind == "k" and b.kind == "k":
        return V("k", r48(_op(LD(a.c), op, LD(b.c))))
    av = a.curve if a.kind == "c" else [LD(a.c)] * N
    bv = b.curve if b.kind == "c" else [LD(b.c)] * N
    return V("c", curve=[_op(p, op, q) for p, q in zip(av, bv)])


def add(a, b):
    return combine(a, "+", b)


def sub(a, b):
    return combine(a, "-", b)


def mul(a, b):
    return combine(a, "*", b)


def div(a, b):
    return combine(a, "/", b)


def first_extreme(y, largest):
    p = 0
    for i in range(1, len(y)):
        if (y[i] > y[p]) if largest else (y[i] < y[p]):
            p = i
    return p


def MW(xs):
    s = 0.0
    for v in xs:
        s = r48(LD(s) + v)
    return r48(LD(s) / LD(N))


def power2(e):
    p = np.float32(LD(2.0) * np.log(LD(float(e))))
    return float(np.exp(LD(p)))


def STREU(xs):
    m = MW(xs)
    q = 0.0
    for v in xs:
        e = abs(v - LD(m))
        if e != 0:
            q = r48(LD(q) + LD(power2(e)))
    return V("k", r48(LD(q) / LD(N)))


def mean(xs):
    return V("k", MW(xs))


def MAXf(xs):
    return V("k", r48(xs[first_extreme(xs, True)]))


def MINf(xs):
    return V("k", r48(xs[first_extreme(xs, False)]))


def ABS(xs):
    return V("c", curve=[v if v >= 0 else LD(0) - v for v in xs])


def DIV(xs):
    d = [LD(0)] * N
    for i in range(1, N - 1):
        if xs[i + 1] == 0:
            d[i] = LD(0)
            continue
        d[i] = xs[i + 1] - xs[i]
        if d[i] == 0 and xs[i] - xs[i - 1] != 0:
            d[i] = d[i - 1]
    return V("c", curve=d)


def INT(xs):
    t = [LD(0)] * N
    for i in range(1, N):
        t[i] = t[i - 1] + xs[i]
    return V("c", curve=t)


def pct(xs, p):
    m = r48(xs[first_extreme(xs, True)])
    return V("k", r48(LD(m) / LD(100) * LD(p)))


def pos(xs, p):
    return V("k", r48(xs[p - 1]))


def at_max(xs, ref):
    y = x(ref)
    return V("k", r48(xs[first_extreme(y, True)]))


def at_min(xs, ref):
    y = x(ref)
    return V("k", r48(xs[first_extreme(y, False)]))


def at_pct(xs, ref, p):
    y = x(ref)
    m = r48(y[first_extreme(y, True)])
    t = r48(LD(m) / LD(100) * LD(p))
    best, bi = abs(LD(t) - y[0]), 0
    for i in range(1, N):
        dd = abs(LD(t) - y[i])
        if dd < best:
            best, bi = dd, i
    return V("k", r48(xs[bi]))


def stored(v):
    vals = v.curve if v.kind == "c" else [LD(v.c)] * N
    out = [int(np.trunc(s * LD(1000))) for s in vals]
    for s in out:
        assert -2**31 <= s < 2**31
    return out


A, B, Cc, T = (curve(n) for n in ORDER)

# (name, keys pressed before "=", expected value)
cases = [
    # Products and quotients before sums and differences, left to right.
    ("A + B x C", ["A", "+", "B", "x", "C"], add(A, mul(B, Cc))),
    ("A x B + C", ["A", "x", "B", "+", "C"], add(mul(A, B), Cc)),
    ("A - B + C", ["A", "-", "B", "+", "C"], add(sub(A, B), Cc)),
    ("A - B x C - T-1", ["A", "-", "B", "x", "C", "-", "T-1"], sub(sub(A, mul(B, Cc)), T)),
    ("A / B x C / T-1", ["A", "/", "B", "x", "C", "/", "T-1"], div(mul(div(A, B), Cc), T)),
    ("A x B + C x T-1", ["A", "x", "B", "+", "C", "x", "T-1"], add(mul(A, B), mul(Cc, T))),
    # Chained products stay curves.
    ("A x 2 x 3", ["A", "x", "K:2", "x", "K:3"], mul(mul(A, K("2")), K("3"))),
    ("2 x 3 x A", ["K:2", "x", "K:3", "x", "A"], mul(mul(K("2"), K("3")), A)),
    # Zero divisors.
    ("A / B", ["A", "/", "B"], div(A, B)),
    ("5 / 0", ["K:5", "/", "K:0"], div(K("5"), K("0"))),
    ("A x 2 / 0", ["A", "x", "K:2", "/", "K:0"], div(mul(A, K("2")), K("0"))),
    # Functions of a curve.
    ("DIV[T-1]", ["T-1", "Dif"], DIV(x("T-1"))),
    ("INT[A]", ["A", "Int"], INT(x("A"))),
    ("ABS[A]", ["A", "ABS"], ABS(x("A"))),
    ("MW[A]", ["A", "MW"], mean(x("A"))),
    ("STREU[C]", ["C", "STREU"], STREU(x("C"))),
    ("MAX[A] - MIN[B]", ["A", "MAX", "-", "B", "MIN"], sub(MAXf(x("A")), MINf(x("B")))),
    ("MW[B] x 2 + A", ["B", "MW", "x", "K:2", "+", "A"], add(mul(mean(x("B")), K("2")), A)),
    # Percent, position and value-related operands.
    ("A[50%] x 2", ["A", "%:50", "x", "K:2"], mul(pct(x("A"), 50), K("2"))),
    ("C[Pos.7]", ["C", "Pos:7"], pos(x("C"), 7)),
    ("A[Pos.8] + B", ["A", "Pos:8", "+", "B"], add(pos(x("A"), 8), B)),
    ("A{Max[C]}", ["A", "WB:C", "MAXR"], at_max(x("A"), "C")),
    ("A{Min[B]}", ["A", "WB:B", "MINR"], at_min(x("A"), "B")),
    ("A{C[40%]}", ["A", "WB:C", "WB%:40"], at_pct(x("A"), "C", 40)),
    # Signs: a sign mark negates the input curve; two marks cancel.
    ("-A + B", ["A", "+/-", "+", "B"], add(curve("A", True), B)),
    ("B x (-A)", ["B", "x", "A", "+/-"], mul(B, curve("A", True))),
    ("-MAX[A]", ["A", "MAX", "+/-"], MAXf(x("A", True))),
    ("MAX[-A]", ["A", "+/-", "MAX"], MAXf(x("A", True))),
    ("-MAX[-A]", ["A", "+/-", "MAX", "+/-"], MAXf(x("A"))),
    ("2 x MAX[(-A)]", ["K:2", "x", "A", "+/-", "MAX"], mul(K("2"), MAXf(x("A", True)))),
    ("2 x (-MIN[A])", ["K:2", "x", "A", "MIN", "+/-"], mul(K("2"), MINf(x("A", True)))),
    ("-ABS[B] + C", ["B", "ABS", "+/-", "+", "C"], add(ABS(x("B", True)), Cc)),
    # Brackets, innermost first.
    ("((2 + 3) x 4)", ["(", "(", "K:2", "+", "K:3", ")", "x", "K:4", ")"], mul(add(K("2"), K("3")), K("4"))),
    ("((2 + B) x 3)", ["(", "(", "K:2", "+", "B", ")", "x", "K:3", ")"], mul(add(K("2"), B), K("3"))),
    ("A x (B + C)", ["A", "x", "(", "B", "+", "C", ")"], mul(A, add(B, Cc))),
    ("(A - B) x (C + 1.5) / 2",
     ["(", "A", "-", "B", ")", "x", "(", "C", "+", "K:1.5", ")", "/", "K:2"],
     div(mul(sub(A, B), add(Cc, K("1.5"))), K("2"))),
    ("A - ((B + (C x T-1)) / 4)",
     ["A", "-", "(", "(", "B", "+", "(", "C", "x", "T-1", ")", ")", "/", "K:4", ")"],
     sub(A, div(add(B, mul(Cc, T)), K("4")))),
    ("0.1 + ... + 0.9 + (1.1 + 1.2 + 1.3)",
     ["K:0.1", "+", "K:0.2", "+", "K:0.3", "+", "K:0.4", "+", "K:0.5", "+", "K:0.6", "+", "K:0.7", "+",
      "K:0.8", "+", "K:0.9", "+", "(", "K:1.1", "+", "K:1.2", "+", "K:1.3", ")"],
     add(add(add(add(add(add(add(add(add(K("0.1"), K("0.2")), K("0.3")), K("0.4")), K("0.5")), K("0.6")),
                         K("0.7")), K("0.8")), K("0.9")), add(add(K("1.1"), K("1.2")), K("1.3")))),
    ("1/3 x 3", ["K:1", "/", "K:3", "x", "K:3"], mul(div(K("1"), K("3")), K("3"))),
    # Operand texts with characters of the operators: a curve "T-1", a long and a negative constant.
    ("T-1 x B", ["T-1", "x", "B"], mul(T, B)),
    ("A - T-1 + B", ["A", "-", "T-1", "+", "B"], add(sub(A, T), B)),
    ("12345678900 / 1000000000 x A", ["K:12345678900", "/", "K:1000000000", "x", "A"],
     mul(div(K("1.234568E10"), K("1E9")), A)),
    ("A x -3 + B", ["A", "x", "K:-3", "+", "B"], add(mul(A, K("-3")), B)),
    ("-2.5 - A", ["K:-2,5", "-", "A"], sub(K("-2.5"), A)),
]


def group(members, op, second):
    """{members} op second: each member m := m op second, with second taken unchanged."""
    out = []
    for m in members:
        out.append((m, combine(curve(m), op, second)))
    return out


group_cases = [
    ("{A;B;C} + 5", ["{A;B;C}", "+", "K:5"], group(["A", "B", "C"], "+", K("5"))),
    ("{A;B} + A", ["{A;B}", "+", "A"], group(["A", "B"], "+", A)),
    ("{B;C;T-1} x B", ["{B;C;T-1}", "x", "B"], group(["B", "C", "T-1"], "*", B)),
    ("{A;C} - (-B)", ["{A;C}", "-", "B", "+/-"], group(["A", "C"], "+", B)),
]


def cstr(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def keys(ks):
    return "{" + ", ".join(cstr(k) for k in ks) + "}"


lines = []
lines.append("// Written by data/make_formula_cases.py: do not edit.")
lines.append("#pragma once")
lines.append("")
lines.append("#include <cstdint>")
lines.append("#include <vector>")
lines.append("")
lines.append("namespace formula_cases {")
lines.append("")
lines.append("constexpr int kLength = %d;" % N)
lines.append("constexpr int kBeyond = 99999;")
lines.append("const char* const kNames[] = {%s};" % ", ".join(cstr(n) for n in ORDER))
lines.append("const std::vector<std::int32_t> kCurves[] = {")
for n in ORDER:
    lines.append("    {%s}," % ", ".join(str(v) for v in CURVES[n]))
lines.append("};")
lines.append("")
lines.append("struct CurveResult {")
lines.append("    int curve;  // 1-based")
lines.append("    std::vector<std::int32_t> samples;")
lines.append("};")
lines.append("struct Case {")
lines.append("    const char* name;")
lines.append("    std::vector<const char*> keys;")
lines.append("    bool curveResult;")
lines.append("    const char* constant;  // the result's text")
lines.append("    std::vector<CurveResult> curves;")
lines.append("};")
lines.append("")
lines.append("const std::vector<Case> kCases = {")
for name, ks, v in cases:
    if v.kind == "k":
        lines.append("    {%s, %s, false, %s, {}}," % (cstr(name), keys(ks), cstr(general15(v.c))))
    else:
        lines.append("    {%s, %s, true, \"\", {{%d, {%s}}}}," % (
            cstr(name), keys(ks), len(ORDER) + 1, ", ".join(str(s) for s in stored(v))))
lines.append("};")
lines.append("")
lines.append("const std::vector<Case> kGroupCases = {")
for name, ks, results in group_cases:
    parts = ", ".join("{%d, {%s}}" % (ORDER.index(m) + 1, ", ".join(str(s) for s in stored(v))) for m, v in results)
    lines.append("    {%s, %s, true, \"\", {%s}}," % (cstr(name), keys(ks), parts))
lines.append("};")
lines.append("")
lines.append("} // namespace formula_cases")

with open("../formula_cases.h", "w") as f:
    f.write("\n".join(lines) + "\n")
print("wrote %d cases and %d group cases" % (len(cases), len(group_cases)))
