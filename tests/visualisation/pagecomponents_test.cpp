// The page's own elements without widgets: the status picture's choice by status range and its
// animation, the picture from a list file, the text line from a file and its mail, the memo
// line's file, and the unscrambling of the mail password.

#include "common/cp1252.h"
#include "tests/support/testutil.h"
#include "zeptor/visualisation/mailsender.h"
#include "zeptor/visualisation/pagecomponents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zeptor::test {
namespace {

LayoutValue str(const QString& s)
{
    LayoutValue v;
    v.type = LayoutValue::Type::String;
    v.text = s;
    return v;
}
LayoutValue num(int n)
{
    LayoutValue v;
    v.type = LayoutValue::Type::Int16;
    v.integer = n;
    return v;
}
LayoutValue flag(bool b)
{
    LayoutValue v;
    v.type = b ? LayoutValue::Type::True : LayoutValue::Type::False;
    return v;
}

/// A loader that takes files whose first bytes are "BM" and notes what it was asked to read.
struct Loader {
    QStringList calls;
    PictureLoader fn()
    {
        return [this](int slot, const QString& path) {
            calls << QString::number(slot) + ":" + path.section('/', -1);
            QFile f(path);
            return f.open(QIODevice::ReadOnly) && f.read(2) == "BM";
        };
    }
};

// ---- TMultiBild ---------------------------------------------------------------------------------

struct MultiBild : ::testing::Test {
    ddc::test::TempDir dir;
    Loader loader;
    QString picture(const char* name, bool good = true)
    {
        return dir.write(name, good ? QByteArray("BM-picture") : QByteArray("no picture"));
    }
};

TEST_F(MultiBild, ThePictureShownIsTheFirstAssignedOneWhoseRangeHoldsTheStatus)
{
    MultiBildModel m(loader.fn());
    // Part pictures 1, 2 and 4 assigned, 3 not; the ranges are the defaults (i, i + 1].
    m.setProperty("Grundbild", str(picture("grund.bmp")));
    m.setProperty("Teilbild_1", str(picture("eins.bmp")));
    m.setProperty("Teilbild_2", str(picture("zwei.bmp")));
    m.setProperty("Teilbild_4", str(picture("vier.bmp")));
    const struct { int status; int shown; } cases[] = {
        {0, 0}, {1, 0},            // the lower bound is exclusive: status 1 still shows the base picture
        {2, 1}, {3, 2}, {4, 0},    // (3, 4] belongs to the unassigned picture 3
        {5, 4}, {6, 0}, {-7, 0},
    };
    for (const auto& c : cases) {
        m.SetStatus(c.status);
        EXPECT_EQ(m.AktBmp, c.shown) << c.status;
        EXPECT_EQ(m.paintState().what, PicturePaint::What::Picture) << c.status;
        EXPECT_EQ(m.paintState().slot, c.shown) << c.status;
    }
    // Ranges of the layout; the first matching picture wins where they overlap.
    m.setProperty("Min_2", num(0));
    m.setProperty("Max_2", num(10));
    m.SetStatus(2);
    EXPECT_EQ(m.AktBmp, 1);
    m.SetStatus(7);
    EXPECT_EQ(m.AktBmp, 2);
    EXPECT_EQ(loader.calls, (QStringList{"0:grund.bmp", "1:eins.bmp", "2:zwei.bmp", "4:vier.bmp"}));
}

TEST_F(MultiBild, MissingAndReleasedPicturesAndVisibility)
{
    MultiBildModel m(loader.fn());
    // New: the base picture is assigned without a name: the placeholder.
    EXPECT_EQ(m.paintState().what, PicturePaint::What::Placeholder);
    m.setProperty("Grundbild", str(dir.file("fehlt.bmp")));
    EXPECT_TRUE(m.BmpEin[0]);
    EXPECT_FALSE(m.BmpFound[0]);
    EXPECT_EQ(m.paintState().what, PicturePaint::What::Placeholder);
    m.setProperty("Teilbild_1", str(picture("kaputt.bmp", false)));   // not a picture: placeholder
    m.SetStatus(2);
    EXPECT_EQ(m.AktBmp, 1);
    EXPECT_EQ(m.paintState().what, PicturePaint::What::Placeholder);
    // "nicht belegt", an empty name or a line feed release a picture.
    for (const QString& none : {QString("nicht belegt"), QString(), QString("\n")}) {
        m.setProperty("Teilbild_1", str(picture("eins.bmp")));
        ASSERT_TRUE(m.BmpEin[1]);
        m.setProperty("Teilbild_1", str(none));
        EXPECT_FALSE(m.BmpEin[1]);
        EXPECT_FALSE(m.BmpFound[1]);
        EXPECT_EQ(m.AktBmp, 0);   // releasing re-tests the status
    }
    // No base picture: nothing is drawn; while the page runs the element is hidden, and shown again
    // when it stops.
    m.setProperty("Grundbild", str("nicht belegt"));
    EXPECT_EQ(m.paintState().what, PicturePaint::What::Nothing);
    EXPECT_TRUE(m.visible);
    m.Start();
    EXPECT_FALSE(m.visible);
    m.setProperty("Teilbild_1", str(picture("eins.bmp")));
    m.SetStatus(2);
    EXPECT_TRUE(m.visible);
    m.SetStatus(0);
    EXPECT_FALSE(m.visible);
    m.Stop();
    EXPECT_TRUE(m.visible);
    EXPECT_FALSE(m.DDC_Flag);
}

TEST_F(MultiBild, AnimationCyclesThroughTheAssignedPartPicturesAndStopsWhereItIs)
{
    MultiBildModel m(loader.fn());
    m.setProperty("Animation", flag(true));
    m.setProperty("ZeitProBild", num(250));
    for (const char* n : {"Teilbild_2", "Teilbild_5", "Teilbild_9"})
        m.setProperty(n, str(picture("teil.bmp")));
    EXPECT_EQ(m.timerInterval, 250);
    EXPECT_FALSE(m.timerEnabled);
    m.SetStatus(5);
    EXPECT_TRUE(m.timerEnabled);
    EXPECT_EQ(m.AktBmp, 0);   // in animation the status chooses nothing
    std::vector<int> shown;
    for (int k = 0; k < 7; ++k) {
        m.OnRotTimer();
        shown.push_back(m.AktBmp);
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 5, 9, 2, 5, 9, 2}));
    m.SetStatus(0);
    EXPECT_FALSE(m.timerEnabled);
    EXPECT_EQ(m.AktBmp, 2);
    // Without part pictures a step changes nothing.
    MultiBildModel none(loader.fn());
    none.setProperty("Animation", flag(true));
    none.SetStatus(3);
    none.OnRotTimer();
    EXPECT_EQ(none.AktBmp, 0);
    // Stopping the page stops the animation.
    m.SetStatus(1);
    m.Stop();
    EXPECT_FALSE(m.timerEnabled);
}

TEST_F(MultiBild, PropertiesTakeEffectInStreamOrder)
{
    // Teilbild_1 comes before Min_1 in the stream: loading it tests the status against the default
    // range, the later Min_1/Max_1 only take effect with the next status.
    MultiBildModel m(loader.fn());
    m.setProperty("Status", num(6));
    m.setProperty("Teilbild_1", str(picture("eins.bmp")));
    EXPECT_EQ(m.AktBmp, 0);
    m.setProperty("Min_1", num(5));
    m.setProperty("Max_1", num(8));
    EXPECT_EQ(m.AktBmp, 0);
    m.setProperty("Teststatus", num(6));
    EXPECT_EQ(m.AktBmp, 1);
    m.setProperty("StretchDraw", flag(true));
    EXPECT_TRUE(m.paintState().stretch);
    EXPECT_FALSE(m.setProperty("Farbe", num(1)));
}

// ---- TBitmapAusDatei and TBildelement -----------------------------------------------------------

TEST(BitmapAusDatei, TheLineOfAPictureNumberCountsFromTheEnd)
{
    const struct { int lines, n, line; } cases[] = {
        {3, 1, 3}, {3, 2, 2}, {3, 3, 1}, {3, 7, 3}, {3, 0, 3}, {3, -1, 3}, {1, 1, 1}, {0, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bitmapListLine(c.lines, c.n), c.line) << c.lines << " " << c.n;
}

TEST(BitmapAusDatei, ShowsThePictureOfTheChosenLine)
{
    ddc::test::TempDir dir;
    Loader loader;
    for (const char* n : {"a.bmp", "b.bmp", "c.bmp"})
        dir.write(n, "BM");
    // Names as a Windows list file writes them: "\" and another case.
    const QString list = dir.write("liste.txt", "A.BMP\r\n" + dir.path().toUtf8() + "b.bmp\r\nc.bmp\r\n");
    QDir::setCurrent(dir.path());
    BitmapAusDateiModel m(loader.fn());
    m.setProperty("Dateiname", str(list));
    EXPECT_TRUE(m.BildFound);
    EXPECT_EQ(m.picture.section('/', -1), "c.bmp");   // Bildnummer 1: the last line
    const struct { int n; const char* shown; } cases[] = {{3, "a.bmp"}, {2, "b.bmp"}, {7, "c.bmp"}};
    for (const auto& c : cases) {
        m.NeueBildnummer(c.n);
        EXPECT_EQ(m.picture.section('/', -1), c.shown) << c.n;
        EXPECT_EQ(m.paintState().what, PicturePaint::What::Picture);
    }
    // The same number again reads nothing.
    const qsizetype reads = loader.calls.size();
    m.NeueBildnummer(7);
    EXPECT_EQ(loader.calls.size(), reads);
    // A line naming a missing picture, an empty list and a missing list: the placeholder.
    dir.write("liste.txt", "fehlt.bmp\r\n");
    m.NeueBildnummer(1);
    EXPECT_FALSE(m.BildFound);
    EXPECT_EQ(m.paintState().what, PicturePaint::What::Placeholder);
    dir.write("liste.txt", "");
    m.NeueDatei(list);
    EXPECT_EQ(m.paintState().what, PicturePaint::What::Placeholder);
    m.NeueDatei(dir.file("keine.txt"));
    EXPECT_FALSE(m.BildFound);
    EXPECT_TRUE(m.FStretchDraw);
}

TEST(Bildelement, ThePictureOrThePlaceholderAndThePageLink)
{
    ddc::test::TempDir dir;
    Loader loader;
    BildelementModel m(loader.fn());
    m.setProperty("Dateiname", str(dir.write("bild.bmp", "BM")));
    m.setProperty("Seitenverweis", num(7));
    EXPECT_TRUE(m.BildFound);
    EXPECT_EQ(m.FSeitenverweis, 7);
    EXPECT_EQ(m.paintState().what, PicturePaint::What::Picture);
    m.BildLaden(dir.write("anders.bmp", "GIF89a"));
    EXPECT_EQ(m.paintState().what, PicturePaint::What::Placeholder);
    m.BildLaden(dir.file("fehlt.jpg"));
    EXPECT_FALSE(m.BildFound);
}

// ---- TLabelAusDatei -----------------------------------------------------------------------------

struct Label : ::testing::Test {
    ddc::test::TempDir dir;
    std::vector<MailJob> mails;
    QString text = dir.write("texte.txt", ddc::toCp1252Bytes("Kessel aus\r\nKessel an\r\nSt\u00f6rung Pumpe\r\n"));
    QString sending = dir.write("senden.txt", "1;alles gut\r\nx;kein Eintrag\r\n;leer\r\n 3 ;Pumpe pr\xfc" "fen;sofort\r\n");
    LabelAusDateiModel make()
    {
        LabelAusDateiModel m([this](const MailJob& j) { mails.push_back(j); });
        // As a layout sets them, in their order.
        m.setProperty("Dateiname", str(text));
        m.setProperty("Zeilennummer", num(1));
        m.setProperty("Email", flag(true));
        m.setProperty("Sendungsdatei", str(sending));
        m.setProperty("Emaileinstellungen", str(dir.file("mail.ini")));
        m.setProperty("EmailSendenAktiv", flag(true));
        return m;
    }
};

TEST_F(Label, TheCaptionIsTheLineOfTheFile)
{
    LabelAusDateiModel m = make();
    EXPECT_EQ(m.Caption, "Kessel aus");
    EXPECT_FALSE(m.Transparent);
    m.NeueZeilennummer(3);
    EXPECT_EQ(m.Caption, QString::fromUtf8("Störung Pumpe"));
    m.NeueZeilennummer(9);   // beyond the last line: empty and transparent
    EXPECT_EQ(m.Caption, "");
    EXPECT_TRUE(m.Transparent);
    m.NeueZeilennummer(2);
    EXPECT_FALSE(m.Transparent);
    m.NeueDatei(dir.file("fehlt.txt"));
    EXPECT_EQ(m.Caption, "Datei nicht vorhanden!");
    // A new label without a file.
    LabelAusDateiModel fresh;
    EXPECT_EQ(fresh.Caption, "Datei nicht vorhanden!");
    EXPECT_EQ(fresh.ZeileVorher, -1);
    EXPECT_EQ(fresh.Zeilennummer, 1);
}

TEST_F(Label, AChangedLineWithAnEntrySendsOneMail)
{
    LabelAusDateiModel m = make();
    EXPECT_TRUE(mails.empty());   // the layout's line number comes before Email: no mail at loading
    m.NeueZeilennummer(3);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].body, QString::fromUtf8("Pumpe prüfen;sofort"));
    EXPECT_EQ(mails[0].subject, QString::fromUtf8("Störung Pumpe"));
    EXPECT_EQ(mails[0].settingsFile, dir.file("mail.ini"));
    m.NeueZeilennummer(3);   // the same line again
    EXPECT_EQ(mails.size(), 1u);
    m.NeueZeilennummer(2);   // no entry for line 2
    EXPECT_EQ(mails.size(), 1u);
    m.NeueZeilennummer(1);
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[1].body, "alles gut");
    // Switched off by the popup, or without Email: nothing.
    EXPECT_TRUE(m.popupWanted(true, true));
    EXPECT_FALSE(m.popupWanted(true, false));
    EXPECT_FALSE(m.popupWanted(false, true));
    m.PopupMenuClick();
    EXPECT_FALSE(m.EmailSendenAktiv);
    m.NeueZeilennummer(3);
    EXPECT_EQ(mails.size(), 2u);
    m.PopupMenuClick();
    m.Email = false;
    EXPECT_FALSE(m.popupWanted(true, true));
    m.NeueZeilennummer(1);
    EXPECT_EQ(mails.size(), 2u);
    // A missing sending file: no mail.
    m.Email = true;
    m.Sendungsdatei = dir.file("fehlt.txt");
    m.NeueZeilennummer(3);
    EXPECT_EQ(mails.size(), 2u);
}

TEST(MailBody, TheFirstLineWithTheNumberBeforeItsSemicolon)
{
    const QByteArray file = "2;zwei\r\n2x;nein\r\n-1;minus\r\nohne Semikolon 4\r\n4\r\n2;noch einmal\r\n5;\r\n";
    const struct { int n; std::optional<QString> body; } cases[] = {
        {2, QString("zwei")}, {-1, QString("minus")}, {4, std::nullopt}, {5, QString("")}, {7, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mailBodyForLine(file, c.n), c.body) << c.n;
}

// ---- TMemoLine ----------------------------------------------------------------------------------

struct Memo : ::testing::Test {
    ddc::test::TempDir dir;
    QString file = dir.file("notiz.txt");
    int minute = 0;
    MemoLineModel make(bool history)
    {
        MemoLineModel m;
        m.now = [this] { return QDateTime(QDate(2024, 3, 5), QTime(14, minute, 9)); };
        m.setProperty("Protokollierung", flag(history));
        m.setProperty("Dateiname", str(file));
        return m;
    }
    QStringList lines() const { return ddc::fromCp1252(ddc::test::readAll(file)).split("\r\n"); }
};

TEST_F(Memo, ASaveKeepsTheTextWithItsTimeAndTheHistoryBehind)
{
    MemoLineModel m = make(true);
    EXPECT_EQ(m.Text, "");
    EXPECT_EQ(m.GetLastChange(), "unbekannt");
    for (int i = 1; i <= 150; ++i) {
        minute = i % 60;
        m.StartEdit();
        m.Text = "Eintrag " + QString::number(i);
        ASSERT_TRUE(m.TextSpeichern());
    }
    QStringList l = lines();
    ASSERT_EQ(l.takeLast(), "");   // after the last CR LF
    ASSERT_EQ(l.size(), 202);      // the newest pair and 200 older lines
    EXPECT_EQ(l[0], "05.03.2024 14:30:09");
    EXPECT_EQ(l[1], "Eintrag 150");
    EXPECT_EQ(l[2], "05.03.2024 14:29:09");
    EXPECT_EQ(l[3], "Eintrag 149");
    EXPECT_EQ(l[201], "Eintrag 50");
    EXPECT_EQ(m.GetLastChange(), "05.03.2024 14:30:09");
    // A new line reads the text of the file.
    MemoLineModel again = make(true);
    EXPECT_EQ(again.Text, "Eintrag 150");
    // Without a history the file holds the last entry alone.
    MemoLineModel plain = make(false);
    plain.Text = QString::fromUtf8("Ölstand prüfen");
    ASSERT_TRUE(plain.TextSpeichern());
    EXPECT_EQ(lines(), (QStringList{"05.03.2024 14:30:09", QString::fromUtf8("Ölstand prüfen"), ""}));
}

TEST_F(Memo, EscapeRestoresTheTextAndLeavesTheFileAlone)
{
    MemoLineModel m = make(true);
    m.Text = "vorher";
    ASSERT_TRUE(m.TextSpeichern());
    const QByteArray before = ddc::test::readAll(file);
    m.StartEdit();
    m.Text = "getippt";
    m.escape();
    EXPECT_EQ(m.Text, "vorher");
    ASSERT_TRUE(m.TextSpeichern());
    EXPECT_EQ(ddc::test::readAll(file), before);
    EXPECT_FALSE(m.ESCExit);
    // The next exit saves again.
    minute = 5;
    ASSERT_TRUE(m.TextSpeichern());
    EXPECT_NE(ddc::test::readAll(file), before);
}

TEST_F(Memo, AFileThatCannotBeWrittenGivesItsReason)
{
    // (A full disk keeping the old file is tried in tests/reliability, save kind "memo".)
    MemoLineModel m = make(false);
    m.Dateiname = dir.file("fehlt/notiz.txt");
    m.Text = "eins";
    QString why;
    EXPECT_FALSE(m.TextSpeichern(&why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file("fehlt")));
    // Without a file name nothing is written and nothing is wrong.
    m.Dateiname.clear();
    EXPECT_TRUE(m.TextSpeichern(&why));
}

// ---- The mail password --------------------------------------------------------------------------

TEST(MailPassword, GroupsOfFourDigitsBecomeCharacters)
{
    const MailKey key{100, 7};
    // 'G' 71 x 7 + 100 = 597, 'e' 101 -> 807, 'h' 104 -> 828; a remainder below the factor is
    // dropped by the integer division.
    const struct { const char* code; std::optional<QByteArray> plain; } cases[] = {
        {"059708070828", QByteArray("Geh")},
        {"060308130834", QByteArray("Geh")},   // + 6 each: the same characters
        {"0597", QByteArray("G")},
        {"", QByteArray()},
        {"05970x07", std::nullopt},             // a group that is no number
        {"0597 807", std::nullopt},
        {"0050", std::nullopt},                 // (50 - 100) div 7 is no character
        {"0100", std::nullopt},                 // code 0
        {"9999", std::nullopt},                 // beyond 255
    };
    for (const auto& c : cases)
        EXPECT_EQ(Entschluesseln(QString::fromLatin1(c.code), key), c.plain) << c.code;
    // "0597080": positions 1 and 5 lie below the length 7; the group at 5 is "080": (80 - 100)
    // div 7 is no character.
    EXPECT_EQ(Entschluesseln("0597080", key), std::nullopt);
    EXPECT_EQ(Entschluesseln("0597", MailKey{100, 0}), std::nullopt);
}

TEST(MailPassword, TheKeyIsTwoPositiveIntegers)
{
    const struct { const char* offset; const char* factor; bool valid; } cases[] = {
        {"100", "7", true}, {" 12 ", "3", true}, {"", "7", false}, {"100", "", false},
        {"0", "7", false},  {"100", "0", false}, {"-5", "7", false}, {"1.5", "7", false}, {"abc", "7", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mailKeyFromTexts(c.offset, c.factor).has_value(), c.valid) << c.offset << "/" << c.factor;
}

TEST(MailMessage, SenderIsRecipientWithNameSubjectAndOneBodyLine)
{
    MailAccount a;
    a.address = "anlage@example.org";
    a.name = QString::fromUtf8("Prüfstand 3");
    MailJob j{"x.ini", "Pumpe\r\nfehlt", "Kessel an"};
    const QByteArray m = mailMessage(a, j, QDateTime(QDate(2024, 3, 5), QTime(8, 1, 2), QTimeZone(3600)));
    EXPECT_EQ(m, QByteArray("Date: Tue, 05 Mar 2024 08:01:02 +0100\r\n"
                            "From: =?UTF-8?B?UHLDvGZzdGFuZCAz?= <anlage@example.org>\r\n"
                            "To: <anlage@example.org>\r\n"
                            "Subject: Kessel an\r\n"
                            "MIME-Version: 1.0\r\n"
                            "Content-Type: text/plain; charset=UTF-8\r\n"
                            "Content-Transfer-Encoding: 8bit\r\n"
                            "\r\n"
                            "Pumpe  fehlt\r\n"));
    EXPECT_EQ(mailUrl("pop3", "mail.example.org:1110"), QByteArray("pop3://mail.example.org:1110/"));
}

} // namespace
} // namespace zeptor::test
