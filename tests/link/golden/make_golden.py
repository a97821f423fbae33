#!/usr/bin/env python3
"""Writes data/golden_frames.txt: the command frames of both controller protocols, their reply
time-outs and reply lengths, worked out from the frame layouts with a CRC of its own (bit by bit).
The commands' payloads are the fixed ones named in link_frames_test.cpp.

One line per case:  name state baud errorpanel | frame hex | data hex | timeout expected response
(expected and response "-" when the command leaves them unchanged)."""
import os

def crc(data, c=0xFFFF):
    for b in data:
        c ^= b << 8
        for _ in range(8):
            c = ((c << 1) ^ 0x1021) & 0xFFFF if c & 0x8000 else (c << 1) & 0xFFFF
    return c

def w16(v):
    v &= 0xFFFF
    return [v & 0xFF, v >> 8]

def w32(v):
    v &= 0xFFFFFFFF
    return [(v >> (8 * i)) & 0xFF for i in range(4)]

assert crc(b"123456789") == 0x29B1 and crc(b"") == 0xFFFF

lines = []
def out(name, state, baud, panel, frame, data, timeout, expected, response):
    lines.append("%s %s %d %d | %s | %s | %d %s %s" % (name, state, baud, panel,
                 " ".join("%02X" % b for b in frame) or "-", " ".join("%02X" % b for b in data) or "-",
                 timeout, expected, response))

# ---- 80C166: reply table after a start with Filelength 0 (1024), neu_getcomm on, 32-bit off.
graph = 1024
reply_len = {"CrcResponse": 2, "AckResponse": 2, "StatusResponse": 40 + 2, "StatusResponse32": 72 + 2,
             "MspResponse": 126 + 2, "GraphResponse": graph + 2}
info = sum((w16(0x0100 + i) for i in range(8)), []) + sum((w16(0x0200 + i) for i in range(8)), []) + w16(0) + w16(0) + w16(6)
rows = [
    ("InfoCommand", [0x22, 0x11, 0x00], info, "CrcResponse"),
    ("SetCommand", [0x22, 0x11, 0xEE], w16(0x1234) + w16(-2), "CrcResponse"),
    ("GetCommand", [0x47, 0x74], [], "StatusResponse"),
    ("GetCommand32", [0x47, 0x74], [], "StatusResponse32"),
    ("MspCommand", [0x47, 0x84], [], "MspResponse"),
    ("RestartCommand", [0x47, 0x11], [], "AckResponse"),
    ("StopCommand", [0x47, 0x22], [], "AckResponse"),
    ("ContinueCommand", [0x47, 0x33], [], "AckResponse"),
    ("GraphCommand", [0x47, 0x44], [], "GraphResponse"),
    ("Backupcommand", [0x47, 0x55], [], "GraphResponse"),
    ("Protokollcommand", [0x47, 0x66], [], "GraphResponse"),
]
for name, head, payload, resp in rows:
    frame = head + payload
    if head[0] == 0x22:
        frame = frame + w16(crc(frame))
    for state in ("kzNone", "kzVisuVollGrafik", "kzVisuProtokoll"):
        if state != "kzNone" and resp != "GraphResponse":
            continue
        expected = reply_len[resp]
        if state == "kzVisuVollGrafik":
            expected = graph + 2
        elif state == "kzVisuProtokoll":
            expected = 32770
        for panel in (0, 1):
            t = 10000 if name in ("GraphCommand", "Backupcommand", "Protokollcommand") else 1500
            if panel:
                t = 5000
            out(name, state, 0, panel, frame, [], t, expected, resp)

# The upload: image of L = 20 bytes (header, length, 15 payload bytes), then five buffer bytes.
L = 20
buf = [0x22, 0x11, 0xDC] + w16(L) + [(i * 3) & 0xFF for i in range(15)] + [0xEE] * 5
c = crc(buf[:L + 5])
for panel in (0, 1):
    out("CodeCommand", "kzProgSend", 0, panel, buf[:L + 5] + w16(c), [], 5000 if panel else 15000, 2, "CrcResponse")

# ---- ADSP 2191.
def header(code, param, b45):
    h = [0x11, code] + w16(param) + b45
    return h + w16(crc(h))

awp = [i + 1 for i in range(13)]
awp_padded = awp + [0, 0, 0]
flash = [(i * 5) & 0xFF for i in range(20)]
flash_padded = flash + [0, 0, 0, 0]
setdata = w16(0) + w16(0x0456) + w32(-123456)
infodata = sum((w16(0x100 + 2 * i) for i in range(16)), []) + sum((w16(0x300 + i) for i in range(16)), []) + w16(7) + w16(0) * 3
lgdata = w16(5) + w16(100) + w16(5) + w16(100)
timedata = [0x80, 0x09, 0x07, 0x14, 0x03, 0x05, 0x03, 0x24]
cmd_param = [0x80, 0x0C]
# name, code, param, data, bytes 4..5 when no data, response, expected, timeout(baud)
def t(num, plus):
    return lambda baud: num // baud + plus if baud else 5000
adsp = [
    ("cmdGetState", 1, 1, [], None, "rStatus", 16, t(192000, 5000)),
    ("cmdRestart", 2, 1, [], None, "rStatus", 16, t(192000, 5000)),
    ("cmdStop", 3, 1, [], None, "rStatus", 16, t(192000, 5000)),
    ("cmdContinue", 4, 1, [], None, "rStatus", 16, t(192000, 5000)),
    ("cmdGraph", 5, 0x0800, [], None, "rGraph", 16392, t((16392 + 8) * 16000, 500)),
    ("cmdNVRam", 6, 0, [], None, "-", "-", lambda b: 5000),
    ("cmdZPRam", 7, 0, [], None, "-", "-", lambda b: 5000),
    ("cmdMSP", 8, 0, [], None, "rMSP", "-", lambda b: 5000),
    ("cmdGetLG", 9, 0x0271, [], None, "rLG", 5016, t((5016 + 8) * 8000, 500)),
    ("cmdAWP", 10, 2, awp_padded, None, "rStatus", 16, t((8 * 2 + 24) * 8000, 20000)),
    ("cmdFirmware", 11, 0, [], None, "rStatus", 16, t(192000, 5000)),
    ("cmdSet", 12, 1, setdata, None, "rStatus", 16, t(256000, 500)),
    ("cmdInfo", 13, 9, infodata, None, "rStatus", 16, t(768000, 500)),
    ("cmdSetLG", 14, 1, lgdata, None, "rStatus", 16, t(256000, 500)),
    ("cmdGetVisu", 15, 18, [], None, "rVisu", 152, t(1408000, 500)),
    ("cmdSetTime", 16, 1, timedata, None, "rStatus", 16, t(192000, 5000)),
    ("cmdReserve1", 17, 0, [], None, "-", "-", lambda b: 5000),
    ("cmdFlashSchreiben", 18, 3, flash_padded, None, "rStatus", 16, t((8 * 3 + 24) * 8000, 5000)),
    ("cmdFlashLesen", 19, 0x0800, [], cmd_param, "rFlash", 16392, t(192000, 5000)),
    ("cmdFlashLoeschen", 20, 0, [], cmd_param, "rStatus", 16, lambda b: 2000),
]
for name, code, param, data, b45, resp, expected, timeout in adsp:
    if data:
        b45 = w16(crc(data))
    elif b45 is None:
        b45 = [0, 0]
    frame = header(code, param, b45)
    for baud in (0, 9600, 115200):
        out(name, "kzNone", baud, 0, frame, data, timeout(baud), expected, resp)

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "..", "data", "golden_frames.txt"), "w") as f:
    f.write("# Written by golden/make_golden.py; do not edit.\n")
    f.write("\n".join(lines) + "\n")
