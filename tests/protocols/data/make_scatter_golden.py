#!/usr/bin/env python3
"""Writes scatter_golden.txt: the SHA-256 of the five scatter files cut from a backup archive.

The archive's blocks are those the scatter-archive test writes: block k (1..8) has the byte
(i * 7 + k * 31 + (i >> 9) * 13) & 0xFF at offset i for i < 32768, followed by 98304 bytes 0xEE
(the link writes blocks of 131072 bytes; only the first 32768 count). Blocks 3 and 6 are missing.

The blocks 8, 7, .. 1 that exist are joined without gaps into 262144 bytes (zero behind the
last), and the file of axis a (1..5) is the 37602 bytes at 320 + 37600 (a - 1).

Run from this folder: python3 make_scatter_golden.py
"""
import hashlib

BLOCK = 32768
MISSING = {3, 6}


def block(k):
    head = bytes((i * 7 + k * 31 + (i >> 9) * 13) & 0xFF for i in range(BLOCK))
    return head + b"\xee" * (131072 - BLOCK)


joined = bytearray(8 * BLOCK)
at = 0
for k in range(8, 0, -1):
    if k in MISSING:
        continue
    joined[at:at + BLOCK] = block(k)[:BLOCK]
    at += BLOCK

with open("scatter_golden.txt", "w") as out:
    for a in range(1, 6):
        start = 320 + 37600 * (a - 1)
        part = bytes(joined[start:start + 37602])
        assert len(part) == 37602
        out.write("S%d %s\n" % (a, hashlib.sha256(part).hexdigest()))
