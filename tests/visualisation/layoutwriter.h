#pragma once
// Writes page layouts for the tests: the compact component stream ("TPF0", objects with typed
// property values) and the resource header in front of it, byte by byte as the format lays them
// out, independent of the reader.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace zeptor::test {

namespace lv {

inline QByteArray le(std::uint64_t v, int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}
inline QByteArray shortStr(const QByteArray& s)
{
    return static_cast<char>(s.size()) + s;
}
inline QByteArray type(int t)
{
    return QByteArray(1, static_cast<char>(t));
}

// Values, each with its type byte.
inline QByteArray null() { return type(0); }
inline QByteArray int8(std::int8_t v) { return type(2) + le(static_cast<std::uint8_t>(v), 1); }
inline QByteArray int16(std::int16_t v) { return type(3) + le(static_cast<std::uint16_t>(v), 2); }
inline QByteArray int32(std::int32_t v) { return type(4) + le(static_cast<std::uint32_t>(v), 4); }
inline QByteArray int64(std::int64_t v) { return type(19) + le(static_cast<std::uint64_t>(v), 8); }
/// An integer in the smallest of the four forms, as the class library writes it.
inline QByteArray integer(std::int64_t v)
{
    if (v >= -128 && v <= 127)
        return int8(static_cast<std::int8_t>(v));
    if (v >= -32768 && v <= 32767)
        return int16(static_cast<std::int16_t>(v));
    if (v >= INT32_MIN && v <= INT32_MAX)
        return int32(static_cast<std::int32_t>(v));
    return int64(v);
}
/// An 80-bit extended real from its parts: sign, biased exponent, 64-bit mantissa.
inline QByteArray extended(bool negative, std::uint16_t exponent, std::uint64_t mantissa)
{
    return type(5) + le(mantissa, 8) + le((negative ? 0x8000u : 0u) | exponent, 2);
}
inline QByteArray single(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return type(15) + le(u, 4);
}
inline QByteArray dbl(double d, int t = 21)
{
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    return type(t) + le(u, 8);
}
inline QByteArray date(double d) { return dbl(d, 17); }
inline QByteArray currency(std::int64_t timesTenThousand) { return type(16) + le(static_cast<std::uint64_t>(timesTenThousand), 8); }
inline QByteArray string(const QByteArray& s) { return type(6) + shortStr(s); }
inline QByteArray ident(const QByteArray& s) { return type(7) + shortStr(s); }
inline QByteArray lstring(const QByteArray& s) { return type(12) + le(static_cast<std::uint32_t>(s.size()), 4) + s; }
inline QByteArray utf8(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return type(20) + le(static_cast<std::uint32_t>(b.size()), 4) + b;
}
inline QByteArray wstring(const QString& s)
{
    QByteArray b = type(18) + le(static_cast<std::uint32_t>(s.size()), 4);
    for (QChar c : s)
        b += le(c.unicode(), 2);
    return b;
}
inline QByteArray boolean(bool b) { return type(b ? 9 : 8); }
inline QByteArray nil() { return type(13); }
inline QByteArray binary(const QByteArray& data) { return type(10) + le(static_cast<std::uint32_t>(data.size()), 4) + data; }
inline QByteArray set(const QList<QByteArray>& members)
{
    QByteArray b = type(11);
    for (const QByteArray& m : members)
        b += shortStr(m);
    return b + shortStr(QByteArray());
}
inline QByteArray list(std::initializer_list<QByteArray> values)
{
    QByteArray b = type(1);
    for (const QByteArray& v : values)
        b += v;
    return b + type(0);
}
/// A property: its name, then its value.
inline QByteArray prop(const QByteArray& name, const QByteArray& value)
{
    return shortStr(name) + value;
}
/// A collection item: an optional order value (already typed), then its properties.
struct Item {
    QByteArray order;                  // empty: none
    std::vector<QByteArray> properties;
};
inline QByteArray collection(const std::vector<Item>& items)
{
    QByteArray b = type(14);
    for (const Item& i : items) {
        b += i.order + type(1);
        for (const QByteArray& p : i.properties)
            b += p;
        b += type(0);
    }
    return b + type(0);
}

} // namespace lv

/// One object: prefix, class and name, properties, children.
struct LayoutNode {
    QByteArray className;
    QByteArray name;
    std::vector<QByteArray> properties;   // lv::prop(...)
    std::vector<LayoutNode> children;
    std::uint8_t flags = 0;               // filer flags; with ChildPos (2) `childPos` follows
    QByteArray childPos;                  // a typed integer

    QByteArray bytes() const
    {
        QByteArray b;
        if (flags)
            b += static_cast<char>(0xF0 | flags) + childPos;
        b += lv::shortStr(className) + lv::shortStr(name);
        for (const QByteArray& p : properties)
            b += p;
        b += '\0';
        for (const LayoutNode& c : children)
            b += c.bytes();
        b += '\0';
        return b;
    }
};

inline QByteArray componentStream(const LayoutNode& root)
{
    return QByteArray("TPF0") + root.bytes();
}

/// The resource header (0xFF, type 10, the name with its zero byte, flags 0x1030, the size) and
/// the stream.
inline QByteArray layoutFile(const QByteArray& stream, const QByteArray& resourceName = "TSCROLLBOX")
{
    return QByteArray(1, '\xff') + lv::le(10, 2) + resourceName + '\0' + lv::le(0x1030, 2) +
           lv::le(static_cast<std::uint32_t>(stream.size()), 4) + stream;
}

/// A page element: class, name, bounds and Tag, and further properties.
inline LayoutNode element(const QByteArray& cls, const QByteArray& name, int left, int top, int width, int height,
                          int tag, std::vector<QByteArray> more = {})
{
    LayoutNode n{cls, name, {}, {}, 0, {}};
    n.properties = {lv::prop("Left", lv::integer(left)), lv::prop("Top", lv::integer(top)),
                    lv::prop("Width", lv::integer(width)), lv::prop("Height", lv::integer(height)),
                    lv::prop("Tag", lv::integer(tag))};
    for (QByteArray& p : more)
        n.properties.push_back(std::move(p));
    return n;
}

/// A page: the scroll box with its elements, as a whole layout file.
inline QByteArray pageLayout(std::vector<LayoutNode> elements)
{
    LayoutNode root{"TScrollBox", "scxUserForm", {lv::prop("Left", lv::integer(0)), lv::prop("Top", lv::integer(0))}, std::move(elements), 0, {}};
    return layoutFile(componentStream(root));
}

} // namespace zeptor::test
