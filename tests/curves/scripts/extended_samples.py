#!/usr/bin/python3
"""Samples of picture values worked out with exact rational arithmetic, independent of the reader.

The reader parses a number into extended precision (64 significant bits, ties to even), multiplies
it by 1000 in extended precision and then rounds (ties to even) or truncates toward zero. This
script does the same steps on exact fractions and prints, for each text, the rounded and the
truncated sample (tests/curves/picturenumbers_test.cpp holds the results).
"""

import math
import sys
from fractions import Fraction


def round64(x):
    """x rounded to 64 significant bits, ties to even."""
    if x == 0:
        return Fraction(0)
    neg = x < 0
    x = abs(x)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    while Fraction(2) ** e > x:
        e -= 1
    while Fraction(2) ** (e + 1) <= x:
        e += 1
    scale = Fraction(2) ** (63 - e)
    m = x * scale
    whole = math.floor(m)
    rest = m - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    r = Fraction(whole) / scale
    return -r if neg else r


def round_even(x):
    whole = math.floor(x)
    rest = x - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    return whole


def samples(text):
    product = round64(round64(Fraction(text)) * 1000)
    return round_even(product), math.trunc(product)


if __name__ == "__main__":
    texts = sys.argv[1:] or ["1.25", "-1.25", "0.0005", "0.0015", "-0.0025", "1.2345678", "2147483.647",
                             "-2147483.648", "1e3", "0.001000", "-0.001", "2147483.648", "0.1", "-0.1"]
    for t in texts:
        rounded, truncated = samples(t)
        print(f"{t}: rounded {rounded}, truncated {truncated}")
