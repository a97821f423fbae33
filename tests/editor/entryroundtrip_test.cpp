// The lines the command-entry dialogs generate, translated by the translator: every command with
// the defaults and with sample values, in a small program with what the command needs; and the
// lines the checks refuse, to show why they are refused.

#include "tests/translator/translator_fixture.h"

#include "zeptor/editor/commandentry.h"
#include "zeptor/editor/sourcesymbols.h"
#include "zeptor/editor/tableentry.h"
#include "zeptor/translator/commandtable.h"

using namespace zeptor;
using namespace zeptor::test;

namespace {

/// Sample values for every page (other than the defaults).
EntryFields samples(int n)
{
    EntryFields f;
    f.edrInReal1 = {n == cmd::ENDE ? 0.1L : 2.5L, false};
    f.edrInReal2_1 = {1.5L, false};
    f.edrInReal2_2 = {-2, false};
    f.edtInR1S2 = "neu";
    f.edtInR2S2 = "stoe";
    f.edrInR2S2_1 = {10, false};
    f.edrInR2S2_2 = {-10, false};
    f.ediInInt1 = {n == cmd::EA ? 3 : 17, false};
    f.ediInInt2_1 = {10, false};
    f.ediInInt2_2 = {2500, false};
    f.ediInIntB = {12, false};
    f.senInIntB = 16;
    f.edtInS = n == cmd::Include ? "sub.ddt" : "Kommentar; mit Text";
    f.edtPVECmd = "L1";
    f.edrPVECmd = {1.5L, false};
    f.edtFEHACmd = "st1";
    f.ediFEHACmd_1 = {3, false};
    f.senFEHACmd_1 = 2;
    f.senFEHACmd_2 = 16;
    f.ediFEHACmd_2 = {2500, false};
    f.mfkt = 9;
    f.cboBedTrans1 = "IF";
    f.edtBedTrans1 = "SIMU";
    f.edtMarkeCmd = "L1";
    return f;
}

class EntryRoundTrip : public TranslatorTest {
protected:
    /// Translates `lines` inside a program that gives them what they need.
    TranslationStatus translateLines(int n, const QStringList& lines)
    {
        QByteArray before, after;
        const QString text = lines.join(QLatin1Char('\n'));
        if (n == cmd::PVE)
            after = "#M;" + text.section(';', 1, 1).toLatin1() + "\n";
        if (n == cmd::Mark)
            before = "PVE ;" + text.section(';', 1, 1).toLatin1() + ";0\n";
        if (n == cmd::CondB && (text.contains(";IF;") || text.contains(";IFNO;")))
            after = "#B;END\n";   // a part that is left out holds directives only
        QByteArray program = before + text.toLatin1() + "\n" + after;
        if (n == cmd::ENDE)
            program = "EIDA;1\n" + program + "STOP\n";
        else if (n == cmd::STOP)
            program = "EIDA;1\nENDE;0.1\n" + program;
        else
            program += "ENDE;0.1\nSTOP\n";
        lastProgram = program;
        return translate(program);
    }
    QByteArray lastProgram;
};

} // namespace

TEST_F(EntryRoundTrip, EveryCommandWithDefaultsAndSampleValues)
{
    put("sub.ddt", "EIDA;1\n");
    int translated = 0;
    for (int n = 1; n <= kCommandCount; ++n) {
        const EntrySetup s = entrySetup(n);
        if (s.kind != EntryKind::Page && s.kind != EntryKind::Immediate)
            continue;
        for (const bool defaults : {true, false}) {
            const EntryFields f = defaults ? EntryFields{} : samples(n);
            EntryResult r = checkEntry(n, f, false, [](const QString&) { return false; });
            if (r.outcome == EntryResult::SecondStage) {
                EntryFields second = f;
                second.edrInR1S2 = {0.5L, false};
                r = checkEntry(n, second, true);
            }
            if (r.outcome != EntryResult::Insert) {
                // Refused with the defaults: the first real 0 of "EIDA", the empty symbols, the
                // empty mark and file name, no function and no conditional command chosen.
                EXPECT_TRUE(defaults) << n << " refused with sample values: " << r.refusal.text.toStdString();
                continue;
            }
            EXPECT_EQ(translateLines(n, r.lines), TranslationStatus::Succeeded)
                << "command " << n << (defaults ? " (defaults)" : " (samples)") << ":\n"
                << lastProgram.toStdString() << tr.error().message().toStdString();
            ++translated;
        }
    }
    // 47 commands twice, less the 16 refused with the defaults (none of the loop may be skipped).
    EXPECT_EQ(translated, 2 * 47 - 16);
}

TEST_F(EntryRoundTrip, ConditionalTranslationEndsAlone)
{
    EntryFields f;
    f.cboBedTrans1 = "END";
    f.edtBedTrans1 = "SIMU";
    const EntryResult r = checkEntry(cmd::CondB, f);
    ASSERT_EQ(r.lines, QStringList{"#B;END"});
    EXPECT_EQ(translate("#B;IF;SIMU\nEIDA;1\n#B;END\nEIDA;2\nENDE;0.1\nSTOP\n"), TranslationStatus::Succeeded);
    // Anything after "END" is read as the next statement.
    for (const QByteArray& bad : {QByteArray("#B;END;\n"), QByteArray("#B;END;SIMU\n")}) {
        EXPECT_EQ(translate("EIDA;1\n" + bad + "ENDE;0.1\nSTOP\n"), TranslationStatus::Failed) << bad.toStdString();
        EXPECT_EQ(tr.error().number, 4) << bad.toStdString();
    }
}

TEST_F(EntryRoundTrip, KnownAndNewSymbolsAsTheTranslatorSeesThem)
{
    put("lib/werte.ddt", "DISI;Aussen;5\n");
    const QStringList source = {"EING;Temperatur;20", "#I;LIB\\werte.ddt", "EIDA;1"};
    const SourceSymbols symbols = scanSourceSymbols(source, dir.path(), [this](const QString& path) -> std::optional<QStringList> {
        const QByteArray b = ddc::test::readAll(path);
        if (b.isNull())
            return std::nullopt;
        return QString::fromLatin1(b).split(QLatin1Char('\n'));
    });
    const SymbolKnown known = [&](const QString& s) { return symbols.contains(s); };
    const QByteArray frame = source.join('\n').toLatin1() + "\n";

    const struct {
        const char* typed;
        const char* line;
    } cases[] = {
        {"temp", "AUSG;TEMP"},    // a four-character prefix of a longer name
        {"auss", "AUSG;AUSS"},    // defined in an include
        {"neu", "AUSG;NEU;0.5"},  // new: with its initial value
    };
    for (const auto& c : cases) {
        EntryFields f;
        f.edtInR1S2 = c.typed;
        EntryResult r = checkEntry(cmd::AUSG, f, false, known);
        if (r.outcome == EntryResult::SecondStage) {
            f.edrInR1S2 = {0.5L, false};
            r = checkEntry(cmd::AUSG, f, true, known);
        }
        ASSERT_EQ(r.lines, QStringList{c.line}) << c.typed;
        EXPECT_EQ(translate(frame + c.line + "\nENDE;0.1\nSTOP\n"), TranslationStatus::Succeeded)
            << c.line << ": " << tr.error().message().toStdString();
    }
    // The wrong answers: a known symbol with an initial value, a new one without.
    EXPECT_EQ(translate(frame + "AUSG;TEMP;0.5\nENDE;0.1\nSTOP\n"), TranslationStatus::Failed);
    EXPECT_EQ(tr.error().number, 4);
    EXPECT_EQ(translate(frame + "AUSG;NEU\nENDE;0.1\nSTOP\n"), TranslationStatus::Failed);
    EXPECT_EQ(tr.error().number, 19);
}

TEST_F(EntryRoundTrip, TableDialogLines)
{
    QStringList s, a;
    for (int i = 0; i < 50; ++i)
        s << QString::number(-1.234567 + i * 0.000001, 'f', 6);
    for (int i = 0; i <= 50; ++i)
        a << QString::number(i * 10);
    const struct {
        const char* what;
        EntryResult r;
    } cases[] = {
        {"PVN 3", checkPvn(3, {"1", "2", "3"}, {"0", "10", "20", "30"})},
        {"PVN 1", checkPvn(1, {"-5"}, {"1", "2"})},
        {"PVN 50", checkPvn(50, s, a)},
        {"GP 0 1", checkGkCoefficients(GkKind::Gp, 0, 1, 0.1L, {"2"}, {"1", "5"})},
        {"GP 2 3", checkGkCoefficients(GkKind::Gp, 2, 3, 0.025L, {"1", "0", "1E-7"}, {"1", "2", "0", "0.5"})},
        {"GP 19 20", checkGkCoefficients(GkKind::Gp, 19, 20, 0.01L, QStringList(20, "-1.234567"), QStringList(21, "1.234567"))},
        {"GZ 2 2", checkGkCoefficients(GkKind::Gz, 2, 2, 0.1L, {"1", "0", "3"}, {"0", "0.25"})},
        {"GZ 0 1", checkGkCoefficients(GkKind::Gz, 0, 1, 0.1L, {"1"}, {"-0.5"})},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.r.outcome, EntryResult::Insert) << c.what << ": " << c.r.refusal.text.toStdString();
        const QByteArray program = c.r.lines.join('\n').toLatin1() + "\nENDE;0.1\nSTOP\n";
        EXPECT_EQ(translate(program), TranslationStatus::Succeeded) << c.what << ":\n"
                                                                   << program.toStdString() << tr.error().message().toStdString();
    }
    // A zero highest denominator coefficient is refused: the translator could not take it.
    EXPECT_EQ(checkGkCoefficients(GkKind::Gp, 0, 2, 0.1L, {"1"}, {"1", "1", "0"}).outcome, EntryResult::Refuse);
    EXPECT_EQ(translate("GP  ;0;2\n    ;0.1\n    ;1\n    ;1;1;0\nENDE;0.1\nSTOP\n"), TranslationStatus::Failed);
    EXPECT_EQ(tr.error().number, 16);
}
