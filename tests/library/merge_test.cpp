// Merging libraries with their values into sources, editing the values on a page, the page
// layout, and the end of a protocol channel.

#include "common/fileio.h"
#include "tests/library/lib_fixture.h"
#include "zeptor/codegen/sidefiles.h"
#include "zeptor/library/paramvalues.h"

#include <QRect>

using zeptor::test::crlf;
using zeptor::test::LibFixture;
using namespace zeptor;

TEST(MergeText, TheNthPlaceholderGetsTheNthValue)
{
    struct Case {
        const char* what;
        QByteArray library;
        std::vector<QString> values;
        QByteArray source;
        int placeholders;
    };
    // Values are matched by position, never by name. The first line of the file is dropped
    // whatever it holds: with two empty lines on top, one of them remains and the identifier line
    // below is copied as plain text, its %Z neither counted nor replaced. The same goes for %X on
    // the reference line. A placeholder without a value stays as written but is still counted, so
    // the count can exceed the number of values. Line ends come out as CR LF.
    const Case cases[] = {
        {"two placeholders on a line", "{ID}\r\nEIDA;%A{1,R,1,1} PSUM;N;%B{0,I,1,2}\r\nSTOP\r\n", {"2.5", "7"},
         "EIDA;2.5 PSUM;N;7\r\nSTOP\r\n", 2},
        {"values exactly as stored", "{ID}\n%A{0,B,1,1}EIDA;1\n%B{0,B,1,2}EIDA;2\n", {"  ", "!;"}, "  EIDA;1\r\n!;EIDA;2\r\n", 2},
        {"identifier below empty lines, a reference and an incomplete placeholder",
         "\n\n{ID} %Z{0,I,1,1}\n!;{SUB.LIB;%X{0,I,1,1}}\nA%B{0,I,1,1} 50%\n", {"5"},
         "\r\n{ID} %Z{0,I,1,1}\r\n!;{SUB.LIB;%X{0,I,1,1}}\r\nA5 50%\r\n", 1},
        {"a page title line is merged too", "{ID}\n!; {#2} Titel %T{0,I,2,1}\n", {"9"}, "!; {#2} Titel 9\r\n", 1},
        {"more placeholders than values", "{ID}\n%A{0,I,1,1}%B{0,I,1,2}\n", {"1"}, "1%B{0,I,1,2}\r\n", 2},
        {"Windows-1252 kept", "{ID}\n\xe4%A{0,K,1,1}\xfc\n", {"!;\u00fc"}, "\xe4!;\xfc\xfc\r\n", 1},
    };
    for (const Case& c : cases) {
        int n = 0;
        // The count is checked apart from the text because it is what reveals a library and a
        // value list that do not fit together.
        EXPECT_EQ(mergeLibrary(c.library, c.values, &n), c.source) << c.what;
        EXPECT_EQ(n, c.placeholders) << c.what;
    }
}

TEST_F(LibFixture, EveryLibraryIsMergedIntoItsOwnSource)
{
    // The reference line is copied into the main source as it stands. The named library is not
    // inserted there but gets a source of its own.
    put("ANLAGE.LIB", "{ANLAGE}\nEIDA;%Soll{2,R,1,1} PSUM;N;0 ZWSP ENDE;0.1\n!;{SUB.LIB;[X]}\n%Zweite{0,B,1,2}EIDA;1 ENDE;0.5\nSTOP\n");
    put("SUB.LIB", "{SUB}\n%Tief{0,I,1,3}\n");
    read("ANLAGE.LIB");
    ASSERT_EQ(w->FileList.size(), 2u);
    // Neither set has a file name yet, so each starts from defaults and reports it. Those messages
    // are cleared to make the later check for silence meaningful.
    w->LoadAllPms();   // both without a set: new ones
    dlg.clear();
    // The merge inserts the stored text unchanged, so the exponent form reappears in the source
    // character by character.
    param(0, 0)->wert = "2.50000000000E-01";
    param(0, 1)->wert = "  ";
    param(1, 0)->wert = "12";
    set(0).pmsname = "ANLAGE.pms";
    set(1).pmsname = "SUB.pms";
    set(1).quellname = "TIEF.ddt";
    // Merging also saves the sets, as the contents of SUB.pms below show. The source is named
    // after quellname, here TIEF.ddt, and not after the library.
    ASSERT_TRUE(w->Verbinden());
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();
    EXPECT_EQ(get("ANLAGE.ddt"), QByteArray("EIDA;2.50000000000E-01 PSUM;N;0 ZWSP ENDE;0.1\r\n!;{SUB.LIB;[X]}\r\n  EIDA;1 ENDE;0.5\r\nSTOP\r\n"));
    EXPECT_EQ(get("TIEF.ddt"), QByteArray("12\r\n"));
    EXPECT_EQ(get("SUB.pms"), QByteArray("!; [ DDC-Pms V2.0 ]\r\nSUB\r\n12\r\n"));

    // A library changed on disk since it was read is not merged: its source stays as it was.
    put("SUB.LIB", "{SUB}\n%Tief{0,I,1,3} %Neu{0,I,1,4}\n");
    // The new value would make the source differ if it were written after all, which gives the
    // comparison with the old "12" its force.
    param(1, 0)->wert = "13";
    // The file now has two placeholders while the set holds one value. Merging by position would
    // put values in the wrong places or leave raw placeholders in the source.
    EXPECT_FALSE(w->Verbinden());
    EXPECT_EQ(dlg.texts(), QStringList{"Die Bibliothek \"" + dir.file("SUB.LIB") +
                                       "\" wurde seit dem Laden geändert.\rBitte das Bibliotheksfenster schließen und wieder öffnen; die Quelle \"" +
                                       dir.file("TIEF.ddt") + "\" wird nicht geschrieben."});
    EXPECT_EQ(get("TIEF.ddt"), QByteArray("12\r\n"));

    // A library that is gone stops the merge with the reading message.
    dlg.clear();
    QFile::remove(dir.file("SUB.LIB"));
    // The earlier good source is no substitute for the library: the merge needs its text again
    // each time.
    EXPECT_FALSE(w->Verbinden());
    EXPECT_EQ(dlg.texts(), QStringList{"Fehler beim Laden von  " + dir.file("SUB.LIB")});
}

TEST_F(LibFixture, ChoosingAnEntryOfAnExclusiveGroupMakesOnlyItsLineActive)
{
    // A, B and C are boxes on page 1, L1 and L2 share place 10 and form a drop-down list, and X is
    // on page 2. The values below are listed in this order.
    put("G.LIB", "{G}\n%A{0,E,1,1}Zeile A\n%B{0,E,1,2}Zeile B\n%C{0,E,1,23}Zeile C\n%L1{0,E,1,10}Liste 1\n%L2{0,E,1,10}Liste 2\n%X{0,E,2,1}Seite 2\n");
    read("G.LIB");
    w->NeuerParsat(set(0));
    set(0).pmsname = "G.pms";
    // The list is addressed by the parameter that owns the place, L1, and the index counts from 0,
    // so 1 selects L2.
    w->comboChange(at(1, 10), 1);   // the list's second entry
    param(0, 5)->wert = "  ";       // a box on another page
    w->clickE(param(0, 0), true);
    w->clickE(param(0, 1), true);
    // Choosing B switches A off, but L2 and X keep their blanks: a drop-down list is a group of
    // its own, and so are the boxes of another page.
    EXPECT_EQ(values(0), (QStringList{"!;", "  ", "!;", "!;", "  ", "  "}));
    // The box on place 23 belongs to the page's group as well, both ways.
    w->clickE(param(0, 2), true);
    EXPECT_EQ(values(0), (QStringList{"!;", "!;", "  ", "!;", "  ", "  "}));
    w->clickE(param(0, 0), true);
    EXPECT_EQ(values(0), (QStringList{"  ", "!;", "!;", "!;", "  ", "  "}));
    ASSERT_TRUE(w->Verbinden());
    // Each value stands directly before its line, so "!;" turns the line off and two blanks leave
    // it active.
    EXPECT_EQ(get("G.ddt"), QByteArray("  Zeile A\r\n!;Zeile B\r\n!;Zeile C\r\n!;Liste 1\r\n  Liste 2\r\n  Seite 2\r\n"));
    // Unchecking changes only the box itself.
    w->clickE(param(0, 0), false);
    // A group may end up with no box chosen. Unchecking A does not bring another one back.
    EXPECT_EQ(values(0), (QStringList{"!;", "!;", "!;", "!;", "  ", "  "}));
    EXPECT_TRUE(dlg.messages.empty());
}

TEST_F(LibFixture, EditsStoreTheirValueTextsAndABoxOfKindBSavesAtOnce)
{
    put("E.LIB", "{E}\n%Ein<j/n>{0,B,1,1}\n%Zahl{0,I,1,2}\n%Real{0.5,R,1,3}\n%Null{0,R,1,4}\n");
    read("E.LIB");
    w->NeuerParsat(set(0));
    set(0).pmsname = "E.pms";
    set(0).veraendert = false;
    // An integer is stored as plain decimal text.
    w->leaveInt(param(0, 1), -42);
    // The entry is divided by the norm before it is stored: 1.25 / 0.5 = 2.5, written with eleven
    // decimals and an exponent. Showing the page multiplies by the norm again.
    w->leaveReal(param(0, 2), 1.25L);
    w->leaveReal(param(0, 3), 5.0L);   // a norm of 0 stores nothing
    // Null keeps its default "0", because dividing the entry by its norm of 0 has no result.
    EXPECT_EQ(values(0), (QStringList{"!;", "-42", "2.50000000000E+00", "0"}));
    EXPECT_TRUE(set(0).veraendert);
    // Edits of numbers only mark the set as changed and leave the disk alone.
    EXPECT_FALSE(exists("E.pms"));

    EXPECT_TRUE(w->clickB(param(0, 0), true));
    // The click writes the whole set, so the number edits made before it reach the file too and
    // the change mark is cleared.
    EXPECT_EQ(get("E.pms"), QByteArray("!; [ DDC-Pms V2.0 ]\r\nE\r\n  \r\n-42\r\n2.50000000000E+00\r\n0\r\n"));
    EXPECT_FALSE(set(0).veraendert);
    // The same state again saves nothing (no backup appears).
    EXPECT_TRUE(w->clickB(param(0, 0), true));
    // A second save would have moved the existing file to the backup name, so the missing backup
    // proves that no save took place.
    EXPECT_FALSE(exists("E.pm~"));
}

TEST_F(LibFixture, APageIsLaidOutByPlaceScaledByTheHeightFactor)
{
    put("P.LIB", "{P}\n%Ein<j/n> x{0,B,1,1}\n%Zahl{0,I,1,3}\n%Real{2,R,1,4}\n%Kopf{0,K,1,5}\n%A{0,E,1,6}\n%B{0,E,1,8}\n"
                 "%L1{0,E,1,7}\n%L2{0,E,1,7}\n%Fremd{0,X,1,9}\n");
    read("P.LIB");
    // The values are set directly and the set is not marked as loaded. The page is therefore laid
    // out with all its values shown but its controls disabled.
    param(0, 0)->wert = "0";
    param(0, 1)->wert = "17";
    param(0, 2)->wert = "0.5";
    param(0, 4)->wert = "  ";
    param(0, 6)->wert = "0";
    // 1.25 × 34 = 42.5 and 1.25 × 24 = 30 round to 42 and 30.
    const std::vector<PageControl> c = w->ShowPage(1, 1.25, 800);
    struct Expect {
        PageControl::Kind kind;
        const char* name;
        int tag, x, y, w, h;
        const char* text;
    };
    // The row height is rounded before it is multiplied by the place: place 3 lies at 3 × 42 =
    // 126, not at 127.5. Real shows norm times value, 2 × 0.5 = 1. The two parameters on place 7
    // become one list, the unknown kind X gets no control, and the frame around the exclusive
    // boxes comes last, starting 5 above the first of them: 6 × 42 - 5 = 247.
    const Expect expected[] = {
        {PageControl::CheckBox, "chkPlace1", 1, 60, 42, 300, 30, "Ein"},
        {PageControl::Label, "lblPlace3", 3, 20, 126, 310, 30, "Zahl"},
        {PageControl::IntField, "edtPlace3", 3, 340, 126, 120, 30, "17"},
        {PageControl::Label, "lblPlace4", 4, 20, 168, 370, 30, "Real"},
        {PageControl::RealField, "edtPlace4", 4, 400, 168, 120, 30, "1"},
        {PageControl::Heading, "lblPlace5", 5, 40, 210, 740, 30, "Kopf"},
        {PageControl::ExclusiveBox, "chkPlace6", 6, 60, 252, 300, 30, "A"},
        {PageControl::DropDown, "cmbPlace7", 7, 60, 294, 700, 30, ""},
        {PageControl::ExclusiveBox, "chkPlace8", 8, 60, 336, 300, 30, "B"},
        {PageControl::Frame, "bvlSeiten", 21, 10, 247, 770, 114, ""},
    };
    ASSERT_EQ(c.size(), std::size(expected));
    for (std::size_t i = 0; i < c.size(); ++i) {
        const Expect& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(c[i].kind, e.kind);
        EXPECT_EQ(c[i].name, e.name);
        EXPECT_EQ(c[i].tag, e.tag);
        EXPECT_EQ(QRect(c[i].x, c[i].y, c[i].w, c[i].h), QRect(e.x, e.y, e.w, e.h));
        EXPECT_EQ(c[i].text, e.text);
        if (c[i].param)
            EXPECT_FALSE(c[i].enabled);   // the set has no values yet
    }
    EXPECT_FALSE(c[0].checked);
    // Laying out a page is not read-only: a switch value other than the checked form is rewritten
    // as "!;" in the set.
    EXPECT_EQ(param(0, 0)->wert, "!;");   // "0" reads as not checked
    EXPECT_TRUE(c[6].checked);
    EXPECT_FALSE(c[8].checked);
    EXPECT_EQ(c[7].items, (QStringList{"L1", "L2"}));
    // With neither entry active the list shows no selection, rather than falling back to the
    // first.
    EXPECT_EQ(c[7].selected, -1);
    EXPECT_EQ(param(0, 6)->wert, "!;");
    EXPECT_EQ(w->PageNr, 1);

    set(0).hasValues = true;
    param(0, 7)->wert = "  ";
    const std::vector<PageControl> again = w->ShowPage(1, 1.0, 800);
    // L2 is now the active alternative, the second entry, so the index is 1.
    EXPECT_EQ(again[7].selected, 1);
    EXPECT_TRUE(again[0].enabled);
    // At factor 1 the row height is 34, so place 3 lies at 102.
    EXPECT_EQ(again[1].y, 102);
    EXPECT_EQ(again.back().y, 6 * 34 - 5);
    EXPECT_TRUE(w->ShowPage(2, 1.0, 800).empty());
}

TEST_F(LibFixture, AChannelButtonMarksItsChannelEndedAndDeletesItsControlFile)
{
    struct Case {
        const char* what;
        QByteArray overview;   // empty: no file
        int channel;
        QByteArray expected;
    };
    // A channel without a recorded date is written as this line. The overview is filled up with it
    // to five lines.
    const QByteArray undated = "00.00. 00:00 Uhr\r\n";
    // The channel number selects the line, counted from 1. A file that is missing or too short is
    // extended first, so channel 5 can be marked when only one line exists. The "**" is not added
    // a second time to a channel that has already ended.
    const Case cases[] = {
        {"no overview yet", {}, 2, undated + "00.00. 00:00 Uhr**\r\n" + undated + undated + undated},
        {"dated channels", "01.02. 03:04 Uhr\r\n05.06. 07:08 Uhr\r\n", 1,
         "01.02. 03:04 Uhr**\r\n05.06. 07:08 Uhr\r\n" + undated + undated + undated},
        {"already ended", "01.02. 03:04 Uhr**\n", 1, "01.02. 03:04 Uhr**\r\n" + undated + undated + undated + undated},
        {"channel 5", undated, 5, undated + undated + undated + undated + "00.00. 00:00 Uhr**\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must start from its own overview, and "no overview yet" needs the file of the
        // previous case gone.
        QFile::remove(dir.file("ANLAGE.ko0"));
        if (!c.overview.isEmpty())
            dir.write("ANLAGE.ko0", c.overview);
        const QString control = "ANLAGE.ko" + QString::number(c.channel);
        dir.write(control, "01.01.2024#10:00:00\r\n");
        // A neighbouring channel's file, there to show that only the chosen channel's file is
        // deleted.
        dir.write("ANLAGE.ko3", "bleibt\r\n");
        EXPECT_TRUE(w->KoFileLoeschen(c.channel));
        EXPECT_EQ(get("ANLAGE.ko0"), c.expected);
        EXPECT_FALSE(exists(control));
        EXPECT_TRUE(exists("ANLAGE.ko3") || c.channel == 3);
    }
    // Controllers of the ADSP type have no protocol channels.
    QFile::remove(dir.file("ANLAGE.ko0"));
    // For this type the call returns false before touching the disk, so no overview is created
    // either.
    g.Proz_Typ = 1;
    EXPECT_FALSE(w->KoFileLoeschen(1));
    EXPECT_FALSE(exists("ANLAGE.ko0"));
    EXPECT_TRUE(dlg.messages.empty());
}
