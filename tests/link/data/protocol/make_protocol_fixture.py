#!/usr/bin/env python3
"""A protocol read of the 80C166 link worked out independently of the link's code.

Writes into the directory of this script:
  controller.img      the 32768 bytes the controller's protocol memory holds (the reply's data)
  PRUEF.DDT           the run file (a "VEA1" block of shut-down groups, an " #B;DEF;ACS1" block)
  PELK.PR1, PELK.PR2  channel label templates (3 and 2 label pairs); there is no PELK.PR3..5
  PRUEF.ko0           the channel overview before the read
  PRUEF.ko1 .. ko3    control files before the read
  expected.P1         the protocol file the read must write
  expected.ko0        the channel overview after the read

The rules, from the link's description:
  - the file is the reply's bytes 0..8199, zero behind them;
  - bytes 2499..5999 zero; per channel c with a start day (byte 4c+1): record k (k <= 5) of its
    control file into slot k of the area at B = 2499 + 500(c-1): the date (day, month, hour,
    minute) at B+100(k-1), then one value per label pair (at most as many as the record has),
    value x 1000 rounded half to even, at B+100(k-1)+4+4j; B+98 the values of the last record,
    B+99 the number of records; an ended channel (end day, byte 4c+21) loses its control file or,
    without one, gets "**"; a channel without start day loses its control file and gets "**";
  - overview: an old line with "**" that agrees in 12 characters with a new one without stays;
    a channel whose old and written lines both have "**" is cleared: bytes c-1, 2445+4(c-1)..+3,
    4c+1, 4c+21;
  - 5099 = 33; 5100..5104 from the ten lines at "VEA1" (line 2g-1 without "!;" -> 1, line 2g -> 2);
  - 5109..5113 from a 14-character line " #B;DEF;ACS1" after two characters: 0 when the line starts
    with "!;", else 1, then every second line for the next axes.
Run it again after changing it; the test reads the files it writes.
"""
from decimal import Decimal, ROUND_HALF_EVEN
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def crlf(lines):
    return "".join(l + "\r\n" for l in lines).encode("cp1252")


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


# ---- The controller's memory --------------------------------------------------------------------
img = bytearray(32768)
for i in range(8200, 32768):
    img[i] = 0xAB                       # nothing of this reaches the file
counts = [4, 2, 0, 6, 3]
for a in range(5):
    img[a] = counts[a]
begin = {1: (10, 3, 9, 15), 2: (0, 0, 0, 0), 3: (11, 4, 10, 20), 4: (1, 2, 3, 4), 5: (5, 6, 7, 8)}
end = {1: (0, 0, 0, 0), 2: (0, 0, 0, 0), 3: (12, 4, 11, 0), 4: (0, 0, 0, 0), 5: (6, 6, 8, 9)}
for c in range(1, 6):
    img[4 * c + 1:4 * c + 5] = bytes(begin[c])
    img[4 * c + 21:4 * c + 25] = bytes(end[c])
for i in range(45, 2445):
    img[i] = (i * 7) & 0xFF             # interruptions and reasons, kept as they are
for c in range(1, 6):
    struct.pack_into("<i", img, 2445 + 4 * (c - 1), 1000 * c + 17)
for i in range(2465, 2499):
    img[i] = 0x5A
for i in range(2499, 6000):
    img[i] = 0xEE                       # cleared by the read
for i in range(6000, 8200):
    img[i] = (i * 13 + 5) & 0xFF        # scatter blocks and what follows up to 8199
write("controller.img", bytes(img))

# ---- The project's files ------------------------------------------------------------------------
run = [
    "  #1 Peripherie",
    "  #2 Programm",
    "  #3 Firmware",
    "ANFA;",
    "  #B;VEA1;Abschaltverbund",   # line 1 of the ten: no "!;" -> group 1 = 1
    "!;  zweite Zeile",             # 2: "!;" -> nothing
    "!;  dritte",                   # 3
    "    vierte",                   # 4 -> group 2 = 2
    "    fuenfte",                  # 5 -> group 3 = 1
    "    sechste",                  # 6 -> group 3 = 2
    "!;  siebte",                   # 7
    "!;  achte",                    # 8 -> group 4 stays 0
    "    neunte",                   # 9 -> group 5 = 1
    "!;  zehnte",                   # 10 -> group 5 stays 1
    "!; #B;DEF;ACS1",               # axis 1: starts with "!;" -> 0
    "    dazwischen",
    "  Achse 2",                    # axis 2 -> 1
    "    dazwischen",
    "!;Achse 3",                    # axis 3 -> 0
    "    dazwischen",
    "Achse 4",                      # axis 4 -> 1
    "    dazwischen",
    "!;",                           # axis 5 -> 0
    "    #B;DEF;ACS1",              # 15 characters: no axis line
    "ENDE;",
]
write("PRUEF.DDT", crlf(run))
write("PELK.PR1", crlf(["Kraft", "1.0", "Weg", "0.5", "Zeit", "2"]))
write("PELK.PR2", crlf(["Druck", "1", "Temp", "1"]))
labels = {1: 3, 2: 2, 3: 0, 4: 0, 5: 0}

# Records: (date line, its stamp, [value texts]).
ko = {
    1: [
        ("12.05.99 #08:30", (12, 5, 8, 30), ["1.5", "-2.25", "3"]),
        ("13.05.1999#09:45:10", (13, 5, 9, 45), ["0.0625", "-0.0625", "0.1875"]),
        ("14.06.2003#10:00:00", (14, 6, 10, 0), ["4", "5", "6", "7"]),
        ("15.06.2003#11:05:00", (15, 6, 11, 5), ["abc", "2147483.648"]),
        ("16.07.2004#23:59:59", (16, 7, 23, 59), ["-1e-3", "1e3", "-2147483.649"]),
        ("17.07.2004#00:01:02", (17, 7, 0, 1), ["9", "9", "9"]),
    ],
    3: [
        ("01.01.2020#01:01:01", (1, 1, 1, 1), ["1"]),
    ],
    2: [
        ("02.02.2020#02:02:02", (2, 2, 2, 2), ["1", "2"]),
    ],
}
names = {1: ["Kraft", "Weg", "Zeit", "Extra"], 2: ["Druck", "Temp"], 3: ["X"]}
for c, records in ko.items():
    lines = []
    for date, _, values in records:
        lines.append(date)
        for j, v in enumerate(values):
            lines.append(names[c][j] if j < len(names[c]) else "Mehr")
            lines.append(v)
    write("PRUEF.ko%d" % c, crlf(lines))

old_ko0 = ["10.03. 09:15 Uhr", "00.00. 00:00 Uhr", "11.04. 10:20 Uhr", "01.02. 03:04 Uhr**", "05.06. 07:08 Uhr**"]
write("PRUEF.ko0", crlf(old_ko0))


# ---- The expected results -----------------------------------------------------------------------
def times1000(text):
    try:
        v = Decimal(text)
    except Exception:
        return 0
    r = int((v * 1000).quantize(Decimal(1), rounding=ROUND_HALF_EVEN))
    return max(-2**31, min(2**31 - 1, r))


P = bytearray(32768)
P[0:8200] = img[0:8200]
for i in range(2499, 6000):
    P[i] = 0
text = {}
for c in range(1, 6):
    d = begin[c]
    text[c] = "%02d.%02d. %02d:%02d Uhr" % d
    B = 2499 + 500 * (c - 1)
    if d[0] != 0:
        for k, (_, stamp, values) in enumerate(ko.get(c, [])[:5], start=1):
            slot = B + 100 * (k - 1)
            P[slot:slot + 4] = bytes(stamp)
            n = min(labels[c], len(values))
            for j in range(n):
                struct.pack_into("<i", P, slot + 4 + 4 * j, times1000(values[j]))
            P[B + 98] = n
            P[B + 99] = k
        if end[c][0] != 0:
            if c not in ko:
                text[c] += "**"
    elif c in ko:
        text[c] += "**"
new_ko0 = []
for c in range(1, 6):
    old = old_ko0[c - 1]
    written = text[c]
    if "**" in old and "**" not in text[c] and old[:12] == text[c][:12]:
        written = old
    new_ko0.append(written)
    if "**" in old and "**" in written:
        P[c - 1] = 0
        P[2445 + 4 * (c - 1):2449 + 4 * (c - 1)] = bytes(4)
        P[4 * c + 1] = 0
        P[4 * c + 21] = 0
P[5099] = 33
P[5100:5105] = bytes([1, 2, 2, 0, 1])
P[5109:5114] = bytes([0, 1, 0, 1, 0])
write("expected.P1", bytes(P))
write("expected.ko0", crlf(new_ko0))
