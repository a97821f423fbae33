// The layout reader: the resource header, the component stream with every value type, and
// damaged files refused with a message, never a crash.

#include "tests/support/testutil.h"
#include "tests/visualisation/layoutwriter.h"
#include "zeptor/visualisation/layoutstream.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zeptor;
using namespace zeptor::test;
using T = LayoutValue::Type;

namespace {

// A page written byte by byte: a scroll box "Seite" (Color = clWhite) holding the label "Temp"
// (Left 10, Top 300, Tag 10, Caption "---") and, with a child position of 3, the bar "Bar1"
// (SignalSettings.ValueTo = 1.5 as an extended real, Tag 16).
const char* const kHandWritten =
    "ff 0a 00 53 45 49 54 45 00 30 10 8f 00 00 00 "                  // header: "SEITE", 143 bytes
    "54 50 46 30 "                                                  // TPF0
    "0a 54 53 63 72 6f 6c 6c 42 6f 78 05 53 65 69 74 65 "           // TScrollBox Seite
    "05 43 6f 6c 6f 72 07 07 63 6c 57 68 69 74 65 00 "              // Color = clWhite; end
    "06 54 4c 61 62 65 6c 04 54 65 6d 70 "                          // TLabel Temp
    "04 4c 65 66 74 02 0a 03 54 6f 70 03 2c 01 03 54 61 67 02 0a "  // Left 10, Top 300, Tag 10
    "07 43 61 70 74 69 6f 6e 06 03 2d 2d 2d 00 00 "                 // Caption "---"; end; no children
    "f2 02 03 07 54 41 62 56 42 61 72 04 42 61 72 31 "              // child position 3: TAbVBar Bar1
    "16 53 69 67 6e 61 6c 53 65 74 74 69 6e 67 73 2e 56 61 6c 75 65 54 6f "
    "05 00 00 00 00 00 00 00 c0 ff 3f "                             // = 1.5 (extended)
    "03 54 61 67 02 10 00 00 "                                      // Tag 16; end; no children
    "00";                                                           // end of the page's children

// The expected bytes do not come from the layout writer, so a mistake shared by writer and reader
// would still show here.
TEST(LayoutReader, ReadsAHandWrittenPage)
{
    const QByteArray file = ddc::test::unhex(kHandWritten);
    // The header is 1 byte ff, 2 bytes type, 6 bytes name with its zero, 2 bytes flags and 4 bytes
    // size, which makes 15. The size field 8f 00 00 00 is 143, so a miscounted hex line fails here
    // first.
    ASSERT_EQ(file.size(), 15 + 143);
    const LayoutRead r = readLayoutFile(file);
    ASSERT_TRUE(r.root) << r.error.toStdString();
    const LayoutObject& root = *r.root;
    EXPECT_EQ(root.className, "TScrollBox");
    EXPECT_EQ(root.name, "Seite");
    ASSERT_EQ(root.properties.size(), 1u);
    EXPECT_EQ(root.properties[0].value.type, T::Ident);
    EXPECT_EQ(root.text("color"), "clWhite");   // names without regard to case
    ASSERT_EQ(root.children.size(), 2u);

    const LayoutObject& label = root.children[0];
    EXPECT_EQ(label.className, "TLabel");
    EXPECT_EQ(label.name, "Temp");
    EXPECT_EQ(label.flags, 0);
    EXPECT_EQ(label.integer("Left"), 10);
    EXPECT_EQ(label.integer("Top"), 300);
    // 300 does not fit in a signed byte, so it is stored under type 3 as 2c 01, low byte first:
    // 0x012C = 300. Left and Tag use the one-byte type 2.
    EXPECT_EQ(label.property("Top")->type, T::Int16);
    EXPECT_EQ(label.integer("Tag"), 10);
    EXPECT_EQ(label.text("Caption"), "---");
    EXPECT_TRUE(label.children.empty());

    // The bar is at index 1 although its child position is 3: children stay in stream order and
    // the position is only recorded.
    const LayoutObject& bar = root.children[1];
    // The prefix byte f2 carries the flags in its low half, here 2 for ChildPos. The position
    // follows as an ordinary typed value, 02 03.
    EXPECT_EQ(bar.flags, LayoutObject::ChildPos);
    EXPECT_EQ(bar.childPos, 3);
    EXPECT_EQ(bar.className, "TAbVBar");
    const LayoutValue* to = bar.property("SignalSettings.ValueTo");
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->type, T::Extended);
    // Exact comparison is possible because 1.5 has a finite binary form: mantissa
    // 0xC000000000000000 with exponent 0x3FFF, times 2^(16383 - 16383 - 63).
    EXPECT_EQ(*to->toNumber(), 1.5L);
    EXPECT_EQ(bar.integer("Tag"), 16);
}

TEST(LayoutReader, EveryValueTypeOfTheFormat)
{
    // 0.1 as an extended real: 0xCCCCCCCCCCCCCCCD x 2^(16379 - 16383 - 63).
    const double tenth = std::ldexp(static_cast<double>(0xCCCCCCCCCCCCCCCDull), 16379 - 16383 - 63);
    // One property for each kind of value, in a single component. A value read with the wrong
    // length would shift everything after it, so a failure late in the list can have its cause
    // further up.
    LayoutNode o{"TAbDial", "Dial", {
        lv::prop("I8", lv::int8(-5)), lv::prop("I16", lv::int16(-1234)), lv::prop("I32", lv::int32(70000)),
        lv::prop("I64", lv::int64(-5000000000LL)), lv::prop("Ext", lv::extended(false, 16379, 0xCCCCCCCCCCCCCCCDull)),
        lv::prop("NegExt", lv::extended(true, 16384, 0xC000000000000000ull)),
        lv::prop("Sgl", lv::single(0.25f)), lv::prop("Dbl", lv::dbl(-2.5)), lv::prop("Dat", lv::date(36526.5)),
        lv::prop("Cur", lv::currency(12345)), lv::prop("Str", lv::string("Text \xe4")),
        lv::prop("Id", lv::ident("mSwitch")), lv::prop("LStr", lv::lstring(QByteArray(300, 'x'))),
        lv::prop("WStr", lv::wstring(QStringLiteral("W\u00fcrfel"))), lv::prop("U8", lv::utf8(QStringLiteral("\u00d6l"))),
        lv::prop("F", lv::boolean(false)), lv::prop("T", lv::boolean(true)), lv::prop("N", lv::nil()),
        lv::prop("Bin", lv::binary(QByteArray("\x00\x01\x02", 3))), lv::prop("Set", lv::set({"fsBold", "fsItalic"})),
        lv::prop("EmptySet", lv::set({})),
        lv::prop("Lst", lv::list({lv::int8(1), lv::string("a"), lv::list({lv::boolean(true)})})),
        lv::prop("Items", lv::collection({{lv::int8(7), {lv::prop("Caption", lv::string("eins"))}},
                                          {{}, {lv::prop("Width", lv::int16(500)), lv::prop("Sub", lv::list({}))}}})),
        lv::prop("Null", lv::null()),
    }, {}, 0, {}};
    // The bare stream starts at the signature and has no resource header, unlike the input of
    // readLayoutFile.
    const LayoutRead r = readComponentStream(componentStream(o));
    ASSERT_TRUE(r.root) << r.error.toStdString();
    const LayoutObject& d = *r.root;
    ASSERT_EQ(d.properties.size(), o.properties.size());

    struct Num {
        const char* name;
        T type;
        long double value;
    };
    // Cur is stored in ten-thousandths, so 12345 reads as 1.2345. It is compared exactly with a
    // long double literal; where long double is wider than double, a quotient computed in double
    // would not match.
    for (const Num& n : {Num{"I8", T::Int8, -5}, Num{"I16", T::Int16, -1234}, Num{"I32", T::Int32, 70000},
                         Num{"I64", T::Int64, -5000000000.0L}, Num{"Ext", T::Extended, static_cast<long double>(tenth)},
                         Num{"NegExt", T::Extended, -3.0L}, Num{"Sgl", T::Single, 0.25L}, Num{"Dbl", T::Double, -2.5L},
                         Num{"Dat", T::Date, 36526.5L}, Num{"Cur", T::Currency, 1.2345L}}) {
        const LayoutValue* v = d.property(n.name);
        ASSERT_NE(v, nullptr) << n.name;
        EXPECT_EQ(v->type, n.type) << n.name;
        ASSERT_TRUE(v->toNumber()) << n.name;
        // The extended mantissa has 64 bits and a double only 53, so tenth is already rounded and
        // both sides are compared as doubles. NegExt is exact: 0xC000000000000000 is 3 x 2^62, and
        // times 2^(16384 - 16383 - 63) that gives 3.
        if (n.type == T::Extended)
            EXPECT_NEAR(static_cast<double>(*v->toNumber()), static_cast<double>(n.value), 1e-17) << n.name;
        else
            EXPECT_EQ(*v->toNumber(), n.value) << n.name;
    }
    EXPECT_EQ(d.property("I8")->toInteger(), -5);
    // -2.5 yields no integer at all; it is not cut to -2.
    EXPECT_FALSE(d.property("Dbl")->toInteger());

    struct Txt {
        const char* name;
        T type;
        QString text;
    };
    // The three encodings must all end as the same kind of text: Str holds the single byte e4 for
    // U+00E4, WStr holds 16-bit units and U8 holds UTF-8. LStr has 300 characters, more than the
    // one-byte length of a short string can express.
    for (const Txt& t : {Txt{"Str", T::String, QStringLiteral("Text \u00e4")}, Txt{"Id", T::Ident, "mSwitch"},
                         Txt{"LStr", T::LString, QString(300, u'x')}, Txt{"WStr", T::WString, QStringLiteral("W\u00fcrfel")},
                         Txt{"U8", T::Utf8String, QStringLiteral("\u00d6l")}}) {
        EXPECT_EQ(d.property(t.name)->type, t.type) << t.name;
        EXPECT_EQ(d.text(t.name), t.text) << t.name;
    }
    EXPECT_EQ(d.property("F")->toBool(), false);
    EXPECT_EQ(d.property("T")->toBool(), true);
    EXPECT_EQ(d.property("N")->type, T::Nil);
    EXPECT_EQ(d.property("Null")->type, T::Null);
    // The length 3 is given explicitly because the data begins with a zero byte, where a plain
    // literal would end.
    EXPECT_EQ(d.property("Bin")->binary, QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(d.property("Set")->set, (QStringList{"fsBold", "fsItalic"}));
    EXPECT_TRUE(d.property("EmptySet")->set.isEmpty());

    // Lists may mix types and nest. The innermost element checks the type itself, since a boolean
    // is stored as its type byte with no data after it.
    const LayoutValue& lst = *d.property("Lst");
    ASSERT_EQ(lst.list.size(), 3u);
    EXPECT_EQ(lst.list[0].integer, 1);
    EXPECT_EQ(lst.list[1].text, "a");
    ASSERT_EQ(lst.list[2].list.size(), 1u);
    EXPECT_EQ(lst.list[2].list[0].type, T::True);

    const LayoutValue& items = *d.property("Items");
    ASSERT_EQ(items.items.size(), 2u);
    EXPECT_EQ(items.items[0].order, 7);
    ASSERT_EQ(items.items[0].properties.size(), 1u);
    EXPECT_EQ(items.items[0].properties[0].value.text, "eins");
    // The order number in front of a collection item is optional. Its absence must stay
    // distinguishable from an order of 0, so the field is empty here.
    EXPECT_FALSE(items.items[1].order);
    ASSERT_EQ(items.items[1].properties.size(), 2u);
    EXPECT_EQ(items.items[1].properties[0].value.integer, 500);
    EXPECT_TRUE(items.items[1].properties[1].value.list.empty());
}

TEST(LayoutReader, NestedObjectsAndFilerFlags)
{
    // Innen carries two flags but no ChildPos, so no position value may be expected after its
    // prefix. The box does carry one, written as a 16-bit -2: positions may be negative and are
    // not tied to one integer size.
    LayoutNode inner = element("TLabel", "Innen", 1, 2, 3, 4, 0);
    inner.flags = LayoutObject::Inherited | LayoutObject::Inline;
    LayoutNode box{"TScrollBox", "Kasten", {lv::prop("Tag", lv::int8(0))}, {inner}, LayoutObject::ChildPos, lv::int16(-2)};
    const LayoutRead r = readLayoutFile(pageLayout({box, element("TAbLED", "Led", 5, 6, 7, 8, 25)}));
    ASSERT_TRUE(r.root) << r.error.toStdString();
    ASSERT_EQ(r.root->children.size(), 2u);
    const LayoutObject& k = r.root->children[0];
    EXPECT_EQ(k.childPos, -2);
    ASSERT_EQ(k.children.size(), 1u);
    EXPECT_EQ(k.children[0].name, "Innen");
    EXPECT_EQ(k.children[0].flags, LayoutObject::Inherited | LayoutObject::Inline);
    EXPECT_FALSE(k.children[0].childPos);
    // Led follows the box, so it is found on the page only if the reader leaves the box's child
    // list at the right byte.
    EXPECT_EQ(r.root->children[1].integer("Tag"), 25);
}

TEST(LayoutReader, EveryPrefixOfAPageIsRefused)
{
    // The second file adds what the hand-written page lacks: a long string, a wide string and a
    // collection, so that cuts also fall inside their lengths and contents.
    for (const QByteArray& file : {ddc::test::unhex(kHandWritten),
                                   pageLayout({element("TAbDial", "D", 1, 2, 3, 4, 31,
                                                       {lv::prop("L", lv::lstring("abc")), lv::prop("W", lv::wstring("xy")),
                                                        lv::prop("C", lv::collection({{lv::int8(1), {lv::prop("A", lv::nil())}}}))})})}) {
        // The whole file must read, otherwise the refusals below would prove nothing about the
        // cut.
        ASSERT_TRUE(readLayoutFile(file).root);
        const qsizetype header = file.indexOf("TPF0");
        // Runs from the empty file to one byte short of the whole; for the hand-written page these
        // are the lengths 0 to 157.
        for (qsizetype n = 0; n < file.size(); ++n) {
            const LayoutRead r = readLayoutFile(file.left(n));
            EXPECT_FALSE(r.root) << n;
            EXPECT_FALSE(r.error.isEmpty()) << n;
            // The stream alone, cut short, is refused too (not only by the header's size).
            if (n > header) {
                // Leaves n - header bytes of the stream: with a header of 15, n = 16 passes just
                // the first letter of the signature.
                const LayoutRead s = readComponentStream(file.mid(header, n - header));
                EXPECT_FALSE(s.root) << n;
                EXPECT_FALSE(s.error.isEmpty()) << n;
            }
        }
    }
}

TEST(LayoutReader, DamagedFilesGiveTheirCause)
{
    const QByteArray good = pageLayout({element("TLabel", "L", 0, 0, 10, 10, 10)});
    const QByteArray stream = good.mid(20);   // header of "TSCROLLBOX": 3 + 11 + 6 bytes
    ASSERT_TRUE(readComponentStream(stream).root);
    QByteArray notFF = good;
    notFF[0] = '\xfe';
    QByteArray type11 = good;
    type11[1] = 11;
    // The file stops within the name, before its closing zero.
    QByteArray noZero = ddc::test::unhex("ff 0a 00 41 42 43");
    QByteArray tooLong = layoutFile(stream);
    // The size occupies bytes 16 to 19, low byte first, after 1 + 2 + 11 + 2 bytes. Raising only
    // the first of them adds one as long as it is below 0xFF.
    tooLong[16] = static_cast<char>(tooLong[16] + 1);   // the size: one byte more than there is
    // A property whose long string claims nearly 4 GB.
    LayoutNode huge{"TLabel", "L", {lv::prop("Caption", lv::type(12) + lv::le(0xFFFFFFF0u, 4) + "ab")}, {}, 0, {}};
    LayoutNode unknown{"TLabel", "L", {lv::prop("Caption", lv::type(22) + "xx")}, {}, 0, {}};
    // After the order number 1 the item's property list has to open; a second integer stands there
    // instead.
    LayoutNode badItem{"TLabel", "L", {lv::prop("Items", lv::type(14) + lv::int8(1) + lv::int8(2) + lv::type(0))}, {}, 0, {}};
    LayoutNode deep{"TScrollBox", "a", {}, {}, 0, {}};
    // Wrapping the innermost box kMaxLayoutDepth + 1 times gives kMaxLayoutDepth + 2 levels, which
    // is over the limit.
    for (int i = 0; i < kMaxLayoutDepth + 1; ++i)
        deep = LayoutNode{"TScrollBox", "a", {}, {deep}, 0, {}};
    QByteArray deepList = lv::null();
    // Type 1 opens a list and type 0 closes it, so each round puts one more list around the null.
    // Nested values must be limited as well as nested objects.
    for (int i = 0; i < kMaxLayoutDepth + 1; ++i)
        deepList = lv::type(1) + deepList + lv::type(0);
    LayoutNode deepValue{"TLabel", "L", {lv::prop("Lst", deepList)}, {}, 0, {}};
    LayoutNode textPos{"TLabel", "L", {}, {}, LayoutObject::ChildPos, lv::string("x")};

    // Each row is damaged in one place, so its cause is unambiguous; TPF1, for example, is as long
    // as TPF0 and the header's size still fits. The length 4294967280 is 0xFFFFFFF0 read as
    // unsigned; a signed 32-bit reading would give -16.
    struct Case {
        const char* what;
        QByteArray file;
        const char* cause;
    } cases[] = {
        {"empty", QByteArray(), "Der Ressourcenkopf fehlt"},
        {"first byte", notFF, "Der Ressourcenkopf fehlt"},
        {"type", type11, "Die Ressource hat den Typ 11 statt 10."},
        {"name without end", noZero, "Der Ressourcenkopf ist unvollständig."},
        {"size beyond the file", tooLong, "Die Datei ist kürzer, als ihr Ressourcenkopf angibt"},
        {"signature", layoutFile("TPF1" + stream.mid(4)), "Die Kennung \"TPF0\" fehlt."},
        {"length beyond the file", layoutFile(componentStream(huge)), "Die Länge 4294967280 bei Eigenschaft \"Caption\" übersteigt die Datei"},
        {"unknown value type", layoutFile(componentStream(unknown)), "Unbekannter Werttyp 22 bei Eigenschaft \"Caption\""},
        {"collection item", layoutFile(componentStream(badItem)), "Ungültiger Eintrag der Sammlung \"Items\""},
        {"nested objects", layoutFile(componentStream(deep)), "zu tief verschachtelt"},
        {"nested lists", layoutFile(componentStream(deepValue)), "zu tief verschachtelt"},
        {"child position", layoutFile(componentStream(textPos)), "Die Position eines Elements ist keine Zahl"},
    };
    for (const Case& c : cases) {
        const LayoutRead r = readLayoutFile(c.file);
        EXPECT_FALSE(r.root) << c.what;
        // Only part of the message is compared, so it may say more, such as where the damage lies.
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.cause))) << c.what << ": " << r.error.toStdString();
    }
    // As deep as allowed still reads.
    LayoutNode ok{"TScrollBox", "a", {}, {}, 0, {}};
    // One wrap fewer than the limit, plus the innermost box, makes exactly kMaxLayoutDepth levels.
    // Together with the refusals above this keeps the limit from being set too tight.
    for (int i = 0; i < kMaxLayoutDepth - 1; ++i)
        ok = LayoutNode{"TScrollBox", "a", {}, {ok}, 0, {}};
    EXPECT_TRUE(readLayoutFile(layoutFile(componentStream(ok))).root);
}

} // namespace
