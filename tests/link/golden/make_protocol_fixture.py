#!/usr/bin/env python3
"""Builds a test protocol of an ADSP 2191 controller and the text table it must give.

Written from the layout, independently of the program's converter:
  image      65536 bytes: records of R = N1 + N2 + 8 little-endian words from word 0, N1 and N2
             in the last two words, everything else 0xFF (erased flash);
  label file pairs of lines (label with its own "; ", factor with a point);
  table      one line per row, CR LF, "; " after every field, decimal commas.

Protocol 1 (axis 2), N1 = 112, N2 = 30, three records, the last an end mark. Run it from the
repository's root; it writes tests/fixtures/protocols/.
"""
import os
import struct
from decimal import Decimal, ROUND_HALF_UP, ROUND_HALF_EVEN

OUT = os.path.join("tests", "fixtures", "protocols")
PROTOCOL = 1
N1, N2 = 112, 30
F = N2 + 2 if PROTOCOL == 0 else N2
D = N2 + 6
R = N1 + N2 + 8


def bcd(v):
    return ((v // 10) << 4) | (v % 10)


def word(value_times_1024):
    return value_times_1024 & 0xFFFF


# The records: channel words, date (day, month, year, hour, minute, second), the two 32-bit
# values as words 6..9, value fields (word index -> word), ring positions and ring samples (as
# multiples of 1/1024).
records = [
    dict(kind=0x1002, group=0x0001, date=(5, 3, 4, 14, 7, 9), w6789=(0x1000, 0x0001, 0x2000, 0x0000),
         fields={10: 0x0400, 11: 0xFC00, 12: 0x0800, 32: 0x0002},
         x0=1024, x1=3 * 1024, ring1=[m * 512 for m in range(54)],
         x56=2 * 1024, x57=1 * 1024, ring2=[-256 * m for m in range(54)]),
    dict(kind=0x5000, group=0x0002, date=(12, 11, 23, 8, 30, 0), w6789=(0x0000, 0x0010, 0xFFFF, 0xFFFF),
         fields={10: 0x0200, 11: 0x0040, 32: 0x0203},
         x0=2 * 1024, x1=5 * 1024, ring1=[256 * m for m in range(54)],
         x56=512, x57=30 * 1024, ring2=[512 * (m - 27) for m in range(54)]),
    dict(kind=0x1004, group=0x0000, date=(0, 0, 0, 0, 0, 0), w6789=(0, 0, 0, 0),
         fields={11: word(-64)},
         x0=1024, x1=0, ring1=[0] * 54,
         x56=512, x57=27 * 1024, ring2=[(m % 7) * 100 for m in range(54)]),
]

labels = [
    (b"Zyklen; ", b""),
    (b"Sollzyklen; ", b""),
    (b"Kraft max [N]; ", b"2.5"),
    (b"Weg [mm]; ", b"1"),
    (b"Frequenz; ", b"abc"),
    (b"Pr\xfcfdruck; ", b" 0.5 "),
]


def build_image():
    img = bytearray(b"\xff" * 65536)

    def put(wi, v):
        struct.pack_into("<H", img, 2 * wi, v & 0xFFFF)

    for k, r in enumerate(records):
        base = R * k
        for i in range(R):
            put(base + i, 0)
        put(base, r["kind"])
        put(base + 1, r["group"])
        day, month, year, hour, minute, second = r["date"]
        b = 2 * base
        img[b + 4] = bcd(month)
        img[b + 5] = bcd(year)
        img[b + 6] = bcd(hour)
        img[b + 7] = bcd(day)
        img[b + 8] = bcd(second)
        img[b + 9] = bcd(minute)
        for i, w in zip(range(6, 10), r["w6789"]):
            put(base + i, w)
        for wi, w in r["fields"].items():
            put(base + wi, w)
        data = [r["x0"], r["x1"]] + r["ring1"] + [r["x56"], r["x57"]] + r["ring2"]
        assert len(data) == 112
        for i, v in enumerate(data):
            assert -32768 <= v <= 32767, "a data value beyond 16 bits"
            put(base + D + i, v)
    put(32766, N1)
    put(32767, N2)
    return bytes(img)


def fixed3(value):
    """Fixed notation with three decimals, halves away from zero, decimal comma."""
    q = Decimal(value).quantize(Decimal("0.001"), rounding=ROUND_HALF_UP)
    if q == 0:
        q = Decimal("0.000")
    return str(q).replace(".", ",")


def signed(w):
    return w - 65536 if w >= 32768 else w


def build_table(img):
    def w(i):
        return struct.unpack_from("<H", img, 2 * i)[0]

    factors = [Decimal(0)] * 32
    rows = [b""] * 301
    rows[0] = b"Protokollkanal %d" % PROTOCOL
    rows[1] = b"Kanalwort 1; "
    rows[2] = b"Kanalwort 2; "
    rows[3] = b"Datum; "
    rows[4] = b"Zeit; "
    for j in range(5, 35):
        rows[j] = b"nicht belegt; "
    for n, (label, factor) in enumerate(labels):
        rows[5 + n] = label
        f = factor.strip()
        if f:
            try:
                factors[n] = Decimal(f.decode())
            except Exception:
                pass  # "Ging schiefff !": the factor stays 0
    for i in range(N1):
        rows[F + 4 + i] = b"Datenwert %d; " % i

    def add(r, text):
        rows[r] += text + b"; "

    for k in range(len(records)):  # records 0, 1 and the end mark 2
        base = R * k
        add(1, b"%04X" % w(base))
        add(2, b"%04X" % w(base + 1))
        b = 2 * base
        dec = lambda x: (x >> 4) * 10 + (x & 15)
        month, year, hour, day, second, minute = (dec(img[b + i]) for i in range(4, 10))
        add(3, b"%02d.%02d. 20%02d" % (day, month, year))
        add(4, b"%02d:%02d:%02d" % (hour, minute, second))
        add(5, b"%d" % (((w(base + 7) << 16) + w(base + 6)) // 4096))
        add(6, b"%d" % (((w(base + 9) << 16) + w(base + 8)) // 4096))
        for j in range(7, F + 1):
            v = w(base + j + 3)
            if PROTOCOL > 0 and j == 29:
                add(j, b"%04X" % v)
            else:
                factor = factors[j - 5] if j - 5 < 32 else Decimal(0)
                add(j, fixed3(Decimal(signed(v)) / 1024 * factor).encode())
        x = [Decimal(signed(w(base + D + i))) / 1024 for i in range(N1)]
        a = int((x[1] / x[0]).quantize(Decimal(1), rounding=ROUND_HALF_EVEN))
        assert a >= 0
        a = 1 if a > 54 else a
        bb = int((x[57] / x[56]).quantize(Decimal(1), rounding=ROUND_HALF_EVEN))
        assert bb >= 0
        bb = 1 if bb > 54 else bb
        y = [Decimal(0)] * 112
        for m in range(54):
            y[2 + m] = x[2 + (m + a) % 54]
            y[58 + m] = x[58 + (m + bb) % 54]
        for i in range(112):
            add(F + 4 + i, fixed3(y[i]).encode())
    return b"".join(rows[r] + b"\r\n" for r in range(F + N1 + 9))


def main():
    os.makedirs(OUT, exist_ok=True)
    img = build_image()
    with open(os.path.join(OUT, "adsp_protocol1.image"), "wb") as f:
        f.write(img)
    with open(os.path.join(OUT, "adsp.k1t"), "wb") as f:
        f.write(b"".join(label + b"\r\n" + factor + b"\r\n" for label, factor in labels))
    with open(os.path.join(OUT, "adsp_K2.csv"), "wb") as f:
        f.write(build_table(img))


if __name__ == "__main__":
    main()
