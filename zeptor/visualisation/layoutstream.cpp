/*
 * Parses a binary component stream, optionally wrapped in a resource header, into a tree of
 * objects, properties and typed values. readLayoutFile checks the header and hands the payload to
 * readComponentStream, which runs a StreamReader over it. The reader descends recursively from
 * object to properties to value, and lists, collections and children each end at a zero byte.
 * Failures travel inside as LayoutError and come out as the error text of LayoutRead. The
 * accessors at the end then query the finished tree by name and type.
 */
#include "zeptor/visualisation/layoutstream.h"

#include "common/cp1252.h"
#include "common/records.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace zeptor {

namespace {

constexpr std::uint8_t kResourceMark = 0xFF;
constexpr std::uint16_t kResourceTypeData = 10;
constexpr std::uint8_t kPrefixMark = 0xF0;   // a byte 0xF0..0xFF before a class name is the filer prefix
constexpr char kSignature[] = "TPF0";

/// A read that cannot go on; the text is the cause as the message shows it.
struct LayoutError {
    QString text;
};

/// 80-bit extended real, little-endian: 64-bit mantissa with its integer bit, 15-bit exponent
/// biased by 16383, sign in the top bit.
long double decodeExtended(const std::uint8_t* p)
{
    std::uint64_t mant = 0;
    // Goes from the highest byte down, so p[7] ends up in the top eight bits.
    for (int i = 7; i >= 0; --i)
        mant = (mant << 8) | p[i];
    const unsigned se = static_cast<unsigned>(p[8]) | (static_cast<unsigned>(p[9]) << 8);
    const bool negative = (se & 0x8000u) != 0;
    const int exp = static_cast<int>(se & 0x7FFFu);
    long double v;
    // The largest exponent marks the special values. The shift drops the integer bit, so only the
    // fraction decides between infinity and NaN.
    if (exp == 0x7FFF)
        v = (mant << 1) == 0 ? std::numeric_limits<long double>::infinity()
                             : std::numeric_limits<long double>::quiet_NaN();
    else
        v = std::ldexp(static_cast<long double>(mant), (exp == 0 ? 1 : exp) - 16383 - 63);
    return negative ? -v : v;
}

// A one-pass reader over one stream. Its position moves only forward, except in peek, and
// property_ carries the name for error messages across the nested calls.
class StreamReader {
public:
    StreamReader(const std::uint8_t* data, std::size_t size) : r_(data, size) {}

    LayoutObject root()
    {
        char sig[4];
        // Read through u8, so a stream shorter than four bytes reports a premature end rather than
        // a wrong signature.
        for (char& c : sig)
            c = static_cast<char>(u8());
        if (std::memcmp(sig, kSignature, 4) != 0)
            throw LayoutError{QStringLiteral("Die Kennung \"TPF0\" fehlt.")};
        return object(1);
    }

private:
    // Turns the record reader's exception into a LayoutError, the only type readComponentStream
    // catches. Each direct read from r_ has to go through here, or be preceded by its own end
    // check as in peek. The byte named in the message is the end of the data, not the start of the
    // failed item.
    template <class F>
    auto guarded(F f)
    {
        try {
            return f();
        } catch (const ddc::RecordError&) {
            throw LayoutError{QStringLiteral("Die Seitenbeschreibung endet vorzeitig (bei Byte %1).").arg(r_.size())};
        }
    }
    std::uint8_t u8()
    {
        return guarded([&] { return r_.u8(); });
    }
    std::uint8_t peek()
    {
        if (r_.atEnd())
            throw LayoutError{QStringLiteral("Die Seitenbeschreibung endet vorzeitig (bei Byte %1).").arg(r_.size())};
        const std::size_t at = r_.pos();
        // Reads the byte and steps back, so the caller can choose a branch without consuming it.
        const std::uint8_t b = r_.u8();
        r_.seek(at);
        return b;
    }
    QString shortString()
    {
        // One length byte, so at most 255 characters. Length 0 gives an empty string, which also
        // serves as the end mark of a set.
        const std::uint8_t n = u8();
        return ddc::fromCp1252(raw(n));
    }
    std::string raw(std::size_t n)
    {
        const ddc::Bytes b = guarded([&] { return r_.bytes(n); });
        return std::string(b.begin(), b.end());
    }
    /// A 32-bit length that must fit into what is left of the data (`unit` bytes a count).
    std::size_t length(std::size_t unit)
    {
        const std::uint32_t n = guarded([&] { return r_.u32(); });
        // Checked before anything is read or allocated for the content, so a damaged length cannot
        // request gigabytes. The product is 64 bits wide: 0x80000000 units of 2 bytes would be 0
        // in 32 bits and pass.
        if (static_cast<std::uint64_t>(n) * unit > r_.remaining())
            throw LayoutError{QStringLiteral("Die Länge %1 bei Eigenschaft \"%2\" übersteigt die Datei (bei Byte %3).")
                                  .arg(n).arg(property_).arg(r_.pos() - 4)};
        return n;
    }
    // Objects and values share one depth count, which bounds the recursion and so the stack used
    // by deeply nested input.
    void enter(int depth) const
    {
        if (depth > kMaxLayoutDepth)
            throw LayoutError{QStringLiteral("Die Seitenbeschreibung ist zu tief verschachtelt (bei Byte %1).").arg(r_.pos())};
    }

    LayoutObject object(int depth)
    {
        enter(depth);
        LayoutObject o;
        // The prefix is optional. Its high half is the mark and its low half the flags: 0xF2 gives
        // flags 2, while a byte below 0xF0 is already the length of the class name and stays
        // unread.
        if ((peek() & 0xF0u) == kPrefixMark) {
            o.flags = u8() & 0x0Fu;
            if (o.flags & LayoutObject::ChildPos) {
                const LayoutValue pos = value(depth + 1);
                if (!pos.isInteger())
                    throw LayoutError{QStringLiteral("Die Position eines Elements ist keine Zahl (bei Byte %1).").arg(r_.pos())};
                o.childPos = pos.integer;
            }
        }
        o.className = shortString();
        o.name = shortString();
        properties(o.properties, depth);
        // A child starts with a prefix or a class name length, so a zero byte here can only be the
        // end mark.
        while (peek() != 0)
            o.children.push_back(object(depth + 1));
        u8();   // end of the children
        return o;
    }

    /// Properties up to the empty name.
    void properties(std::vector<LayoutProperty>& out, int depth)
    {
        // An empty name is a single zero length byte, so peeking is enough to see the end.
        while (peek() != 0) {
            LayoutProperty p;
            p.name = shortString();
            // Set before the value is read, so that an error inside the value can name its
            // property.
            property_ = p.name;
            p.value = value(depth + 1);
            out.push_back(std::move(p));
        }
        u8();
    }

    LayoutValue value(int depth)
    {
        enter(depth);
        LayoutValue v;
        // Kept so that the unknown type message points at the type byte itself, not behind it.
        const std::size_t at = r_.pos();
        const std::uint8_t t = u8();
        // Must come before the cast: the switch has no default branch for other numbers.
        if (t > static_cast<std::uint8_t>(LayoutValue::Type::Double))
            throw LayoutError{QStringLiteral("Unbekannter Werttyp %1 bei Eigenschaft \"%2\" (bei Byte %3).")
                                  .arg(t).arg(property_).arg(at)};
        v.type = static_cast<LayoutValue::Type>(t);
        switch (v.type) {
        case LayoutValue::Type::Null:
        case LayoutValue::Type::False:
        case LayoutValue::Type::True:
        case LayoutValue::Type::Nil:
            break;
        case LayoutValue::Type::List:
            // Elements carry their own type byte and may differ in type or be lists themselves,
            // each one level deeper.
            while (peek() != 0)
                v.list.push_back(value(depth + 1));
            u8();
            break;
        case LayoutValue::Type::Int8:
            // The signed cast keeps negative numbers: byte 0xFF becomes -1.
            v.integer = static_cast<std::int8_t>(u8());
            break;
        case LayoutValue::Type::Int16:
            v.integer = guarded([&] { return r_.i16(); });
            break;
        case LayoutValue::Type::Int32:
            v.integer = guarded([&] { return r_.i32(); });
            break;
        case LayoutValue::Type::Int64:
            v.integer = guarded([&] { return r_.i64(); });
            break;
        case LayoutValue::Type::Currency:
            // Stored as the raw scaled integer to stay exact; toNumber applies the divisor of
            // 10000.
            v.integer = guarded([&] { return r_.i64(); });
            break;
        case LayoutValue::Type::Extended: {
            const ddc::Bytes b = guarded([&] { return r_.bytes(10); });
            v.real = decodeExtended(b.data());
            break;
        }
        case LayoutValue::Type::Single:
            v.real = guarded([&] { return r_.f32(); });
            break;
        case LayoutValue::Type::Double:
        case LayoutValue::Type::Date:
            v.real = guarded([&] { return r_.f64(); });
            break;
        case LayoutValue::Type::String:
        case LayoutValue::Type::Ident:
            v.text = shortString();
            break;
        case LayoutValue::Type::LString:
            v.text = ddc::fromCp1252(raw(length(1)));
            break;
        case LayoutValue::Type::Utf8String: {
            const std::string s = raw(length(1));
            v.text = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
            break;
        }
        case LayoutValue::Type::WString: {
            // The length counts 16-bit units, not bytes, hence the unit of 2 here and the doubled
            // size below.
            const std::size_t n = length(2);
            const std::string s = raw(2 * n);
            v.text.resize(static_cast<qsizetype>(n));
            // Joined low byte first: 0x41 0x00 becomes "A". The unsigned casts stop a byte such as
            // 0xFC from being sign-extended over the high half.
            for (std::size_t i = 0; i < n; ++i)
                v.text[static_cast<qsizetype>(i)] = QChar(static_cast<char16_t>(
                    static_cast<unsigned char>(s[2 * i]) | (static_cast<unsigned char>(s[2 * i + 1]) << 8)));
            break;
        }
        case LayoutValue::Type::Binary: {
            const std::string s = raw(length(1));
            v.binary = QByteArray(s.data(), static_cast<qsizetype>(s.size()));
            break;
        }
        case LayoutValue::Type::Set:
            for (QString member = shortString(); !member.isEmpty(); member = shortString())
                v.set << member;
            break;
        case LayoutValue::Type::Collection:
            while (peek() != 0) {
                LayoutCollectionItem item;
                const std::uint8_t k = peek();
                // An item may start with an order number. These three integer types are accepted
                // for it; any other byte has to be the list mark that opens the item's properties.
                if (k == static_cast<std::uint8_t>(LayoutValue::Type::Int8) ||
                    k == static_cast<std::uint8_t>(LayoutValue::Type::Int16) ||
                    k == static_cast<std::uint8_t>(LayoutValue::Type::Int32))
                    item.order = value(depth + 1).integer;
                if (u8() != static_cast<std::uint8_t>(LayoutValue::Type::List))
                    throw LayoutError{QStringLiteral("Ungültiger Eintrag der Sammlung \"%1\" (bei Byte %2).")
                                          .arg(property_).arg(r_.pos() - 1)};
                // Reading the item's properties overwrites property_, so the collection's own name
                // is put back for messages about the following items.
                const QString owner = property_;
                properties(item.properties, depth + 1);
                property_ = owner;
                v.items.push_back(std::move(item));
            }
            u8();
            break;
        }
        return v;
    }

    ddc::RecordReader r_;
    QString property_;   // the property being read, for the messages
};

} // namespace

bool LayoutValue::isInteger() const
{
    // Currency is left out although it uses the integer field, because that field then holds
    // ten-thousandths.
    return type == Type::Int8 || type == Type::Int16 || type == Type::Int32 || type == Type::Int64;
}

bool LayoutValue::isReal() const
{
    // Currency counts as real here, but its real field is not filled; toNumber gives the usable
    // number.
    return type == Type::Extended || type == Type::Single || type == Type::Double || type == Type::Date ||
           type == Type::Currency;
}

bool LayoutValue::isText() const
{
    return type == Type::String || type == Type::Ident || type == Type::LString || type == Type::WString ||
           type == Type::Utf8String;
}

std::optional<std::int64_t> LayoutValue::toInteger() const
{
    if (isInteger())
        return integer;
    return std::nullopt;
}

std::optional<long double> LayoutValue::toNumber() const
{
    if (isInteger())
        return static_cast<long double>(integer);
    // Has to precede the isReal test, which is also true for Currency and would return the
    // unfilled field. A stored 12500 gives 1.25.
    if (type == Type::Currency)
        return static_cast<long double>(integer) / 10000.0L;
    if (isReal())
        return real;
    return std::nullopt;
}

std::optional<bool> LayoutValue::toBool() const
{
    if (type == Type::True)
        return true;
    if (type == Type::False)
        return false;
    return std::nullopt;
}

const LayoutValue* LayoutObject::property(const QString& n) const
{
    // The first match wins, ignoring case. The pointer refers into this object's vector and is
    // valid only while that vector is unchanged.
    for (const LayoutProperty& p : properties)
        if (p.name.compare(n, Qt::CaseInsensitive) == 0)
            return &p.value;
    return nullptr;
}

std::int64_t LayoutObject::integer(const QString& n, std::int64_t fallback) const
{
    const LayoutValue* v = property(n);
    // A property of another type counts like a missing one: a real is not rounded but gives the
    // fallback.
    return v && v->isInteger() ? v->integer : fallback;
}

QString LayoutObject::text(const QString& n, const QString& fallback) const
{
    const LayoutValue* v = property(n);
    return v && v->isText() ? v->text : fallback;
}

LayoutRead readComponentStream(const QByteArray& stream)
{
    LayoutRead out;
    try {
        StreamReader r(reinterpret_cast<const std::uint8_t*>(stream.constData()), static_cast<std::size_t>(stream.size()));
        // Assigned only when the whole tree was read; after an error root keeps its default and no
        // partial tree gets out.
        out.root = r.root();
    } catch (const LayoutError& e) {
        out.error = e.text;
    }
    return out;
}

LayoutRead readLayoutFile(const QByteArray& file)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(file.constData());
    const auto n = static_cast<std::size_t>(file.size());
    LayoutRead out;
    if (n < 1 || p[0] != kResourceMark) {
        out.error = QStringLiteral("Der Ressourcenkopf fehlt (das erste Byte ist nicht $FF).");
        return out;
    }
    // Guards the two type bytes read next, at offsets 1 and 2.
    if (n < 3) {
        out.error = QStringLiteral("Der Ressourcenkopf ist unvollständig.");
        return out;
    }
    const std::uint16_t type = ddc::getU16(p + 1);
    if (type != kResourceTypeData) {
        out.error = QStringLiteral("Die Ressource hat den Typ %1 statt 10.").arg(type);
        return out;
    }
    // The name ends with a zero byte; the flags word and the data size follow: name length + 10
    // bytes in all.
    std::size_t end = 3;
    // The name starts at offset 3. Without a zero byte the loop stops at n, which the check below
    // rejects.
    while (end < n && p[end] != 0)
        ++end;
    // Zero byte, two bytes of flags and four of size follow the name. A five-letter name gives end
    // = 8, header = 15 and the size at offset 11.
    const std::size_t header = end + 1 + 2 + 4;
    if (end >= n || header > n) {
        out.error = QStringLiteral("Der Ressourcenkopf ist unvollständig.");
        return out;
    }
    const std::uint32_t size = ddc::getU32(p + end + 3);
    // header is at most n at this point, so the subtraction cannot wrap. Bytes beyond the stated
    // size are ignored.
    if (size > n - header) {
        out.error = QStringLiteral("Die Datei ist kürzer, als ihr Ressourcenkopf angibt (%1 statt %2 Bytes).")
                        .arg(n - header).arg(size);
        return out;
    }
    // fromRawData does not copy; the view lasts only for this call, while file is still alive, and
    // the values in the result hold their own data.
    return readComponentStream(QByteArray::fromRawData(file.constData() + header, static_cast<qsizetype>(size)));
}

} // namespace zeptor
