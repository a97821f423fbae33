"""A value rounded to a 48-bit real (40 significant bits, ties to even), exactly, for the scripts
that write the expected values of the curve tests."""
from fractions import Fraction

import numpy as np


def real48(v):
    """v (an extended float or a Fraction) as a 48-bit real, returned as a Fraction."""
    f = Fraction(*np.longdouble(v).as_integer_ratio()) if not isinstance(v, Fraction) else v
    if f == 0:
        return Fraction(0)
    sign = -1 if f < 0 else 1
    f = abs(f)
    e = 0
    while f >= 2:
        f /= 2
        e += 1
    while f < 1:
        f *= 2
        e -= 1
    scaled = f * 2**39
    q = scaled.numerator // scaled.denominator
    rest = scaled - q
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and q % 2 == 1):
        q += 1
    return sign * Fraction(q, 2**39) * Fraction(2) ** e
