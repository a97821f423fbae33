#!/usr/bin/python3
"""Writes the correlation dialog's end-to-end case into ../correlation_case.h.

Run from this folder: /usr/bin/python3 make_correlation_case.py (needs numpy). The header is
committed. Three curves A, B, C of 1200 samples (stored units, value x 1000; the picture file holds
them with three decimals); the user correlates A with B over the range from sample 21 to sample
131 (the cursor on columns 51 and 106 of the normal view). The expected target curve comes from
the correlation's own check (tests/curves/data/correlation_terms.py: numpy.longdouble, one
truncated term per product).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "curves", "data"))
from correlation_terms import correlate  # noqa: E402

N = 1200
a = [((i * 7919) % 20011) - 10000 for i in range(1, N + 1)]
b = [((i * 104729) % 30011) - 15000 + (i % 50) * 100 for i in range(1, N + 1)]
c = [1000 * (i % 7) for i in range(1, N + 1)]
LEFT, RIGHT = 21, 131
t = correlate(a, b, LEFT, RIGHT)
assert len(t) == N and any(t)


def ints(v):
    return "{\n" + "\n".join("    " + ", ".join(str(x) for x in v[i:i + 12]) + "," for i in range(0, len(v), 12)) + "\n}"


out = ["// Written by tests/analysis/data/make_correlation_case.py; do not edit.",
       "#pragma once",
       "#include <cstdint>",
       "#include <vector>",
       "namespace qvxview::test::correlation_case {",
       f"constexpr int kLeft = {LEFT};",
       f"constexpr int kRight = {RIGHT};",
       f"inline const std::vector<std::int32_t> kA = {ints(a)};",
       f"inline const std::vector<std::int32_t> kB = {ints(b)};",
       f"inline const std::vector<std::int32_t> kC = {ints(c)};",
       f"inline const std::vector<std::int32_t> kExpected = {ints(t)};",
       "} // namespace qvxview::test::correlation_case"]
with open("../correlation_case.h", "w") as f:
    f.write("\n".join(out) + "\n")
print("nonzero samples:", sum(1 for v in t if v))
