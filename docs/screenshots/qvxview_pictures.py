"""Writes the pictures of the Qvxview screenshot scripts: picture files ".B1" (a names line, then
one line of values a sample, CR LF) and the short variable-set record (619 bytes) that scales a
curve window, byte by byte as their formats lay them out."""
import math
import struct


def picture(path, names, rows):
    """A picture file: the names line, then each row's values with five decimals."""
    with open(path, 'w', newline='') as f:
        f.write(' '.join(names) + ' \r\n')
        for r in rows:
            f.write(''.join('%10.5f ' % v for v in r) + '\r\n')


def varset(path, divisor, abscissa, x_label, y_label):
    """The variable set of a picture: `divisor` stored units a row, the abscissa on plot row
    `abscissa`, both axis texts."""
    rec = bytearray(619)

    def pstr(off, cap, s):
        b = s.encode('cp1252')[:cap]
        rec[off] = len(b)
        rec[off + 1:off + 1 + len(b)] = b
    struct.pack_into('<HH', rec, 456, divisor, abscissa + 40)
    pstr(461, 10, x_label)
    pstr(472, 50, y_label)
    open(path, 'wb').write(bytes(rec))


def probe(d):
    """PROBE.B1 in `d`: a pressure settling with a damped swing, a temperature wave and a
    positioning degree stepping every 300 samples; PROBE.Var with 160 units a row, abscissa row
    245."""
    def row(i):
        a = 22 * (1 - math.exp(-i / 150.0)) * (1 + 0.25 * math.exp(-i / 300.0) * math.sin(i / 25.0))
        b = -18 + 12 * math.sin(i / 95.0)
        c = (28 if (i // 300) % 2 == 0 else 8) - 6 * math.exp(-(i % 300) / 40.0)
        return (a, b, c)
    picture(d + '/PROBE.B1', ['DRUCK', 'TEMP', 'STELL'], (row(i) for i in range(1200)))
    varset(d + '/PROBE.Var', 160, 245, ' Zyk*0.1s', 'Druck [bar], Temperatur [C], Stellgrad [%]')
