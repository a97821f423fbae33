#!/usr/bin/env python3
"""Writes the golden files of the curve tests, straight from the record layouts.

Run from this folder: python3 make_golden.py. The files are committed; the tests compare the
program's readers and writers against them.
"""
import math
import struct


def real48(v):
    if v == 0:
        return bytes(6)
    sign = 1 if v < 0 else 0
    m, e = math.frexp(abs(v))          # abs(v) = m * 2^e, 0.5 <= m < 1
    frac = 2 * m - 1                   # abs(v) = (1 + frac) * 2^(e - 1)
    mant = round(frac * 2 ** 39)
    assert mant < 2 ** 39
    return bytes([e - 1 + 129]) + (mant | (sign << 39)).to_bytes(5, "little")


def pstr(s, cap, pad=b"\0"):
    b = s.encode("cp1252")[:cap]
    return bytes([len(b)]) + b + pad * (cap - len(b))


# ---- variable sets ------------------------------------------------------------------------------
BVAR = ["TV", "TR", "PUMP"] + ["----"] * 13
BEMV = ["Vorlauf", "Ruecklauf"] + [""] * 14
ZVAR = ["TV", "TR", "P1", "----", "----", "----", "----", "X8"]
FAKT, XACH, AMOD = 10, 285, 0
XACHS, YACHS = "Zyk*0.1s", "Temperatur in Grad C"
NORM = [1.0, 0.5, -1.25] + [1.0] * 13
ZVAR1 = ["Q1"] + ["----"] * 7
ZNORM = [1.0] * 15 + [2.0]
ZDARST = [1, 1, 1, 0] + [1] * 12
LGBBALKEN, LGBZEIT = 100, 2500


def remark(s):
    t = s if s else " " * 20
    b = t.encode("cp1252")[:20]
    return bytes([len(b)]) + b + b" " * (20 - len(b))


short = b"".join(pstr(s, 4) for s in BVAR)
short += b"".join(remark(s) for s in BEMV)
short += b"".join(pstr(s, 4) for s in ZVAR)
short += struct.pack("<HHB", FAKT, XACH, AMOD)
assert len(short) == 461
old = short
short += pstr(XACHS, 10) + pstr(YACHS, 50)
assert len(short) == 523
short += b"".join(real48(v) for v in NORM)
assert len(short) == 619
long_ = short + b"".join(pstr(s, 4) for s in ZVAR1)
long_ += b"".join(real48(v) for v in ZNORM)
long_ += bytes(ZDARST)
long_ += struct.pack("<HH", LGBBALKEN, LGBZEIT)
long_ += bytes(1771 - len(long_))
assert len(long_) == 1771

open("varset_461.bin", "wb").write(old)
open("varset_619.bin", "wb").write(short)
open("varset_1771.bin", "wb").write(long_)

# ---- per-picture settings -----------------------------------------------------------------------
COLOURS = [0x0000FF, 0x008000, 0xFF0000, 0x000000, 0x800000, 0x000080, 0x808000, 0x008080]


def settings(abscissa, divisor, xlabel, ylabel):
    r = b""
    r += (b"".join(pstr("----", 8) for _ in range(8))) * 99
    r += real48(1200.0) * 99
    r += struct.pack("<h", 0) * 99
    r += struct.pack("<h", 1) * 99
    r += (struct.pack("<i", 1200) + real48(2.0) + struct.pack("<ii", 1, 1200)) * 99
    r += struct.pack("<h", abscissa) * 99
    r += struct.pack("<h", divisor) * 99
    r += pstr(xlabel, 10) * 99
    r += pstr(ylabel, 50) * 99
    r += pstr("----", 8) * 99
    r += pstr("----", 8) * 99
    assert len(r) == 18216
    r += bytes(5 * 430)
    r += b"".join(struct.pack("<i", c) for c in COLOURS)
    assert len(r) == 20398
    return r


# Created by a save of a picture that had no settings file.
open("jyr_new_by_writer.bin", "wb").write(settings(245, 2, "", ""))
# Created by a load, from the channel definitions of varset_619.bin (XAch 285 -> row 245).
open("jyr_new_by_reader.bin", "wb").write(settings(245, FAKT, XACHS, YACHS))
