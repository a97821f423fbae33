// Which symbols a source defines, as the translator counts them.

#include "zeptor/editor/sourcesymbols.h"

#include "tests/support/testutil.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zeptor;

namespace {

IncludeLineSource fromDisk()
{
    return [](const QString& path) -> std::optional<QStringList> {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    };
}

} // namespace

TEST(SourceSymbols, StatementsAsTheTranslatorReadsThem)
{
    const QStringList lines = {
        "EING;Temperatur;20",
        "AUSG;y;0",
        "GRWM;1;0;STOE",
        "FEHA;1;0;Fz;1;1",
        "eing ; lower ; 1",        // lower-case command, blanks around the separators
        "EIN;PREF;0",              // a unique prefix of a command
        "! ;EING;HIDE;1",          // a comment line
        "EIDA;1 PSUM;INLN",        // two statements on one line
        "MUSI",                    // a statement across lines
        "   ;SPLT;1",
        "PSU1;-neg;0",
        "PVE ;MARK;0",             // a label is no symbol
        "BEGR;1;0",                // too few parameters: no symbol
        "DISI;;1",                 // no symbol term
        "STOP",
        "EING;LATE;0",             // after STOP nothing is read
    };
    const SourceSymbols s = scanSourceSymbols(lines, QString(), {});
    const struct {
        const char* symbol;
        bool known;
    } cases[] = {
        {"TEMP", true},  {"temp", true},  {"TEMPERATUR", true},   // the first four characters count
        {"TEM", false},                                          // but all of a shorter one
        {"Y", true},     {"STOE", true},  {"FZ", true},  {"LOWE", true}, {"PREF", true}, {"INLN", true},
        {"SPLT", true},  {"-NEG", true},  {"HIDE", false}, {"MARK", false}, {"LATE", false}, {"1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.contains(QString::fromLatin1(c.symbol)), c.known) << c.symbol;
}

TEST(SourceSymbols, OnlyAsciiLettersAreCapitalised)
{
    EXPECT_EQ(asciiUpper(QString::fromUtf8("täst")), QString::fromUtf8("TäST"));
    EXPECT_EQ(symbolKeyText(QStringLiteral("abcdef")), "ABCD");
    const SourceSymbols s = scanSourceSymbols({QString::fromUtf8("EING;bär;0")}, QString(), {});
    EXPECT_TRUE(s.contains(QString::fromUtf8("BäR")));
    EXPECT_FALSE(s.contains(QString::fromUtf8("BÄR")));   // the translator tells these apart
}

TEST(SourceSymbols, IncludesAreRead)
{
    ddc::test::TempDir dir;
    dir.write("SUB.DDT", "DISI;INCL;1\r\n#I;deeper.ddt\r\n");
    dir.write("deeper.ddt", "NSUM;DEEP;0\r\n#I;SUB.DDT\r\n");   // includes its includer again
    dir.write("self.ddt", "#I;self.ddt\r\nNSU1;SELF;0\r\n");
    const SourceSymbols s = scanSourceSymbols({"EIDA;1", "#I;sub.ddt", "#I;SELF.DDT", "#I;missing.ddt"}, dir.path(), fromDisk());
    EXPECT_TRUE(s.contains("INCL"));
    EXPECT_TRUE(s.contains("DEEP"));
    EXPECT_TRUE(s.contains("SELF"));
    EXPECT_EQ(s.size(), 3);
}
