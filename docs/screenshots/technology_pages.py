"""Writes the files of a technology page for the screenshot scripts: the variable set that opens
the technology view, page layouts (resource header and component stream) and binding files, byte
by byte as their formats lay them out."""
import struct


def pstr(buf, off, cap, s, fill=b'\0'):
    """A length-prefixed string of capacity `cap` at `off`."""
    b = s.encode('cp1252')[:cap]
    buf[off] = len(b)
    buf[off + 1:off + 1 + cap] = b + fill * (cap - len(b))


def varset_technology(path):
    """Variable set 0 (1771 bytes) with nothing assigned and view 2, the technology view."""
    rec = bytearray(1771)
    one = bytes([0x81, 0, 0, 0, 0, 0])
    for i in range(16):
        pstr(rec, i * 5, 4, '----')
        pstr(rec, 80 + i * 21, 20, ' ' * 20, b' ')
        rec[523 + i * 6:529 + i * 6] = one
        rec[659 + i * 6:665 + i * 6] = one
        rec[755 + i] = 1
    for i in range(8):
        pstr(rec, 416 + i * 5, 4, '----')
        pstr(rec, 619 + i * 5, 4, '----')
    struct.pack_into('<HHB', rec, 456, 40, 322, 2)   # view 2: technology
    open(path, 'wb').write(bytes(rec))


# Values of the component stream, each with its type byte.
def ss(s): b = s.encode('cp1252'); return bytes([len(b)]) + b
def i16(v): return b'\x03' + struct.pack('<h', v)
def ident(s): return b'\x07' + ss(s)
def string(s): return b'\x06' + ss(s)
def true(): return b'\x09'
def setv(*m): return b'\x0b' + b''.join(ss(x) for x in m) + b'\x00'
def prop(n, v): return ss(n) + v


def obj(cls, name, props, children=()):
    return ss(cls) + ss(name) + b''.join(props) + b'\x00' + b''.join(children) + b'\x00'


def el(cls, name, l, t, w, h, tag, *more):
    return obj(cls, name, [prop('Left', i16(l)), prop('Top', i16(t)), prop('Width', i16(w)),
                           prop('Height', i16(h)), prop('Tag', i16(tag))] + list(more))


def label(name, l, t, w, text, tag=0, *more):
    return el('TLabel', name, l, t, w, 20, tag, prop('Caption', string(text)), prop('Font.Height', i16(-15)), *more)


def layout(children):
    stream = b'TPF0' + obj('TScrollBox', 'scxUserForm', [prop('Color', ident('clSilver'))], children)
    return b'\xff\x0a\x00TSCROLLBOX\x00\x30\x10' + struct.pack('<I', len(stream)) + stream


def record(name, art, symbol='----', factor=1.0, offset=0.0, art2=0, symbol2='----', lg=0, bit=0, remark=''):
    """One binding record (398 bytes): always drawn, high priority, input allowed."""
    r = bytearray(398)
    r[0] = art
    pstr(r, 1, 4, symbol)
    struct.pack_into('<ddd', r, 6, factor, offset, 0.1)
    r[30], r[31], r[32] = 1, 0, 1
    r[34] = bit
    struct.pack_into('<h', r, 35, lg)
    pstr(r, 37, 63, name)
    pstr(r, 101, 80, remark)
    r[191] = art2
    pstr(r, 192, 4, symbol2)
    struct.pack_into('<dd', r, 197, 1.0, 0.0)
    return bytes(r)


def bindings(name, records, start=False):
    """A binding file: the identifier, the header with the page name, the records."""
    ident_ = bytes([13]) + b'DDC us*-Datei' + bytes(3)
    head = bytearray(1017)
    head[0] = 1 if start else 0
    pstr(head, 1, 15, name)
    return ident_ + bytes(head) + b''.join(records)
