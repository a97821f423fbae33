#pragma once
// The layout file of a technology page: the class library's component resource file. A 16-bit
// resource header (byte 0xFF, the 16-bit type 10, the resource name ending with a zero byte, a
// 16-bit flags word and the 32-bit size of the data), then the component stream in its compact
// binary form: the signature "TPF0" and one object.
//
// An object is an optional filer prefix (a byte 0xF0..0xFF whose low bits are the flags
// inherited 1, child position 2, inline 4; with the child position an integer value follows), the
// class name and the component name as short strings (length byte + bytes), its properties (a
// short-string name, then a typed value) up to an empty name, and its child objects up to a zero
// byte. Nested objects' properties carry dotted names ("Font.Name", "SignalSettings.ValueFormat").
//
// The reader turns this into a neutral tree; it knows every value type of the format, so a
// property no element uses is kept (and ignored by the elements), never fatal. It trusts no
// length from the file: strings and blocks longer than the data that is left, nesting deeper than
// kMaxLayoutDepth, an unknown value type or a cut stream end the read with a German message.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace zeptor {

struct LayoutProperty;
struct LayoutCollectionItem;

/// One typed value of the stream.
struct LayoutValue {
    /// The value types, numbered as the stream stores them.
    enum class Type : std::uint8_t {
        Null = 0, List = 1, Int8 = 2, Int16 = 3, Int32 = 4, Extended = 5, String = 6, Ident = 7,
        False = 8, True = 9, Binary = 10, Set = 11, LString = 12, Nil = 13, Collection = 14,
        Single = 15, Currency = 16, Date = 17, WString = 18, Int64 = 19, Utf8String = 20, Double = 21,
    };

    Type type = Type::Null;
    std::int64_t integer = 0;      // Int8 .. Int64; Currency as stored (value x 10000)
    long double real = 0;          // Extended, Single, Double, Date (days since 30.12.1899)
    QString text;                  // String, Ident, LString (Windows-1252), WString, Utf8String
    QByteArray binary;             // Binary
    QStringList set;               // Set: the names of the members
    std::vector<LayoutValue> list; // List
    std::vector<LayoutCollectionItem> items; // Collection

    bool isInteger() const;
    bool isReal() const;
    bool isText() const;
    /// Integers as they are; nothing for other types.
    std::optional<std::int64_t> toInteger() const;
    /// Integers and reals as a number (Currency / 10000); nothing for other types.
    std::optional<long double> toNumber() const;
    /// True and False; nothing for other types.
    std::optional<bool> toBool() const;
};

struct LayoutProperty {
    QString name;
    LayoutValue value;
};

/// An item of a collection: an optional order value, then its properties.
struct LayoutCollectionItem {
    std::optional<std::int64_t> order;
    std::vector<LayoutProperty> properties;
};

/// An object of the stream with its properties and child objects.
struct LayoutObject {
    enum Flag : std::uint8_t { Inherited = 1, ChildPos = 2, Inline = 4 };
    std::uint8_t flags = 0;
    std::optional<std::int64_t> childPos;
    QString className;
    QString name;
    std::vector<LayoutProperty> properties;
    std::vector<LayoutObject> children;

    /// A property by name (names compare without regard to case, as the class library's
    /// identifiers do); nullptr when the object has none of that name.
    const LayoutValue* property(const QString& name) const;
    /// The integer property, or `fallback` when it is missing or no integer.
    std::int64_t integer(const QString& name, std::int64_t fallback = 0) const;
    /// A string or identifier property, or `fallback`.
    QString text(const QString& name, const QString& fallback = QString()) const;
};

/// Deeper nesting of objects, lists and collections is refused.
constexpr int kMaxLayoutDepth = 64;

struct LayoutRead {
    std::optional<LayoutObject> root;
    QString error;   // German, when root is empty
};

/// A whole layout file: resource header, then the stream. The header's data size must not exceed
/// the file; the stream is read within it.
LayoutRead readLayoutFile(const QByteArray& file);
/// The component stream alone ("TPF0" and one object).
LayoutRead readComponentStream(const QByteArray& stream);

} // namespace zeptor
