// Reading libraries: identifier, page titles, placeholders with their fields as written, named
// libraries, alternatives, and every way a library is refused.

#include "tests/library/lib_fixture.h"

using zeptor::test::LibFixture;
using namespace zeptor;

namespace {

const QByteArray kMain = "{ANLAGE}\n"
                         "!; {#1}   Regelkreis eins und zwei\n"
                         "!; {#3} Ausgaenge\n"
                         "EIDA;%Sollwert {0.5,R,1, 2} PSUM;N;0 %Zeit{ 1,I,1,3}\n"
                         "!;{  SUB.LIB ;[X]}  %Nicht{0,I,1,9} gelesen\n"
                         "%Kanal<j/n> weiter{0,B,2,1}PSUM;M;0\n"
                         "%Rot{0,E,2,4}A\n"
                         "%Gruen{0,e,2,4}B\n";
// Gelb asks for page 2, place 4, the same as Rot and Gruen in the main library, which ties the two
// files together on one grid. Tiefe sits on place 23, the last one a page accepts.
const QByteArray kSub = "{SUBKENN}\n"
                        "%Gelb{0,E,2,4}C\n"
                        "%Tiefe{2,R,3,23}D\n";

} // namespace

TEST_F(LibFixture, ReadsTheMainLibraryAndTheOneItNamesIntoTwoSetsOnOnePageGrid)
{
    put("ANLAGE.LIB", kMain);
    put("sub.lib", kSub);   // named in capitals, found without regard to case
    read("ANLAGE.LIB");
    EXPECT_TRUE(dlg.messages.empty()) << dlg.texts().join("|").toStdString();

    ASSERT_EQ(w->FileList.size(), 2u);
    EXPECT_EQ(set(0).libname, dir.file("ANLAGE.LIB"));
    EXPECT_EQ(set(0).libkennung, "ANLAGE");
    // The source name is the library's full path with the extension replaced by "ddt".
    EXPECT_EQ(set(0).quellname, dir.file("ANLAGE.ddt"));
    EXPECT_EQ(set(1).libname, dir.file("sub.lib"));
    EXPECT_EQ(set(1).libkennung, "SUBKENN");
    // The derived name follows the spelling of the file on disk, "sub", not the "SUB.LIB" written
    // in the reference.
    EXPECT_EQ(set(1).quellname, dir.file("sub.ddt"));

    // The main set in the order of its placeholders; the reference line's rest is not read.
    ASSERT_EQ(set(0).count(), 5);
    // The pointer is kept because the grid is later compared with it by identity: set and page
    // grid refer to one object, so an edit through either is seen by both.
    const TParameter* soll = param(0, 0);
    EXPECT_EQ(soll->name, "Sollwert ");
    EXPECT_EQ(soll->norm, "0.5");
    EXPECT_EQ(soll->art, "R");
    EXPECT_EQ(soll->side, "1");
    // Fields keep their leading blanks as text. The number conversion skips them, which is why
    // this parameter still lands on place 2.
    EXPECT_EQ(soll->place, " 2");
    EXPECT_EQ(soll->wert, "");
    EXPECT_EQ(param(0, 1)->name, "Zeit");
    EXPECT_EQ(param(0, 1)->norm, " 1");
    EXPECT_EQ(param(0, 2)->name, "Kanal<j/n> weiter");
    EXPECT_EQ(param(0, 3)->name, "Rot");
    EXPECT_EQ(param(0, 4)->art, "e");
    ASSERT_EQ(set(1).count(), 2);

    EXPECT_EQ(at(1, 2), soll);
    EXPECT_EQ(at(1, 3), param(0, 1));
    EXPECT_EQ(at(2, 1), param(0, 2));
    // The named library is read at its reference, so its Gelb takes page 2, place 4 first; Rot and
    // Gruen (lower-case kind letter) of the main library become its alternatives.
    ASSERT_EQ(at(2, 4), param(1, 0));
    EXPECT_EQ(at(2, 4)->more, (std::vector<TParameter*>{param(0, 3), param(0, 4)}));
    EXPECT_EQ(at(3, 23), param(1, 1));
    // These hold the largest page and place reached, not those of the parameter read last: Gruen
    // on page 2, place 4 comes after Tiefe on page 3, place 23.
    EXPECT_EQ(w->tempside, 3);
    EXPECT_EQ(w->tempplace, 23);
    EXPECT_EQ(w->tabCount(), 3);

    // The blanks between the brace and the title are dropped before the cut, otherwise fewer
    // letters of "Regelkreis eins und zwei" would remain.
    EXPECT_EQ(w->pages[1], "Regelkreis eins");   // 15 characters
    // A page without a title line gets a default made from its number.
    EXPECT_EQ(w->pages[2], "Seite 2");
    EXPECT_EQ(w->pages[3], "Ausgaenge");
}

TEST_F(LibFixture, FieldsKeepTheirCapacities)
{
    // Each field is longer than what is kept: 90 letters of name become 80, 18 characters of norm
    // become 15, "Rx" becomes "R", and the four digits of page and place become three. The excess
    // is cut silently and the library still loads.
    put("K.LIB", "{K}\n%" + QByteArray(90, 'n') + "{123456789012345678,Rx,0011,0022}\n");
    read("K.LIB");
    // Page and place are read from their first three characters: "001" and "002".
    ASSERT_EQ(set(0).count(), 1);
    // The cut comes before the conversion: "0011" uncut would be page 11, but "001" gives page 1.
    EXPECT_EQ(at(1, 2), param(0, 0));
    const TParameter* p = param(0, 0);
    EXPECT_EQ(p->name, QString(80, 'n'));
    EXPECT_EQ(p->norm, "123456789012345");
    EXPECT_EQ(p->art, "R");
    EXPECT_EQ(p->side, "001");
    EXPECT_EQ(p->place, "002");
}

TEST_F(LibFixture, ALibraryThatCannotBeReadToItsEndRaisesItsError)
{
    struct Case {
        const char* what;
        QByteArray text;
        LibraryError::Kind kind;
        QString message;
        // Counts the parameters in the set after the error, including the one that raised it,
        // because a parameter is added to its set before its place is checked.
        int paramsRead;
    };
    const Case cases[] = {
        {"identifier without brace", "ANLAGE}\n%A{0,I,1,1}\n", LibraryError::ELibIdentNotOK, "Kennung in .. nicht ok!", 0},
        {"brace not first", " x{ANLAGE}\n", LibraryError::ELibIdentNotOK, "Kennung in .. nicht ok!", 0},
        {"no closing brace", "\n\n{ANLAGE\n", LibraryError::ELibIdentNotOK, "Kennung in .. nicht ok!", 0},
        {"empty file", "", LibraryError::ELibIdentNotOK, "Kennung in .. nicht ok!", 0},
        {"empty identifier", "{ }\n", LibraryError::ELibIdentNotOK, "Kennung in .. nicht ok!", 0},
        {"18 characters", "{ABCDEFGHIJKLMNOPQR}\n", LibraryError::ELibIdentTooLong, "Kennung in .. zu lang!", 0},
        {"kind B and kind E on one place", "{X}\n%Ein{0,B,2, 4}\n%Wahl{0,E,2, 4}\n%Nach{0,I,1,1}\n", LibraryError::EPlaceParamExist,
         "Parameter Seite: 2, Zeile:  4 schon belegt durch \"Ein\";\rZweite Belegung : \"Wahl\"", 2},
        {"two kind I on one place", "{X}\n%A{0,I,1,1}%B{0,I,1,1}\n", LibraryError::EPlaceParamExist,
         "Parameter Seite: 1, Zeile: 1 schon belegt durch \"A\";\rZweite Belegung : \"B\"", 2},
        {"page 52", "{X}\n%A{0,I,1,1}\n%P{0,I,52,1}\n%Q{0,I,1,2}\n", LibraryError::PlaceOutOfRange,
         "Parameter Seite: 52, Zeile: 1 \"P\" liegt außerhalb der Seiten 1 bis 51 und Zeilen 1 bis 23.", 2},
        {"place 24", "{X}\n%P{0,I,51,24}\n", LibraryError::PlaceOutOfRange,
         "Parameter Seite: 51, Zeile: 24 \"P\" liegt außerhalb der Seiten 1 bis 51 und Zeilen 1 bis 23.", 1},
        {"place 0", "{X}\n%P{0,I,1,0}\n", LibraryError::PlaceOutOfRange,
         "Parameter Seite: 1, Zeile: 0 \"P\" liegt außerhalb der Seiten 1 bis 51 und Zeilen 1 bis 23.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window is reused for all cases, so the set left by the previous failure must go
        // first or the size check below would count it too.
        w->ClearLibPms();
        put("X.LIB", c.text);
        try {
            w->ReadLib(dir.file("X.LIB"));
            // Reached only when ReadLib returns normally, so a case that is wrongly accepted
            // cannot pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const LibraryError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.message(), c.message);
        }
        // Even a library whose identifier is refused leaves its set in the list. Callers have to
        // clear the list themselves after an error.
        ASSERT_EQ(w->FileList.size(), 1u);
        EXPECT_EQ(set(0).count(), c.paramsRead);
    }
    // Seventeen characters are an identifier, blanks around them inside the braces are not.
    w->ClearLibPms();
    put("X.LIB", "{  ABCDEFGHIJKLMNOPQ }\n");
    read("X.LIB");
    EXPECT_EQ(set(0).libkennung, "ABCDEFGHIJKLMNOPQ");

    // The window shows the error as the class library shows an exception.
    w->ClearLibPms();
    put("X.LIB", "{X}\n%P{0,I,52,1}\n");
    // Unlike ReadLib, this call turns the exception into a message and returns false. The dialog
    // record was not cleared in this test, so the count of one below also shows that the throwing
    // calls above displayed nothing.
    EXPECT_FALSE(w->readLibReported(dir.file("X.LIB")));
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].icon, ddc::MsgIcon::Error);
}

TEST_F(LibFixture, APageOrPlaceThatIsNoNumberLeavesTheParameterWithoutAPlace)
{
    // A has no number as its page, and B's place has a blank behind the digit, which the
    // conversion refuses although it accepts blanks in front. D's page is a valid number but out
    // of range, so it raises an error where A and B only give messages.
    put("X.LIB", "{X}\n%A{0,I,x,1}\n%B{0,I,1,2 }\n%C{0,I,$2, 3}\n%D{0,I,-1, 3}\n");
    EXPECT_THROW(w->ReadLib(dir.file("X.LIB")), LibraryError);   // D: page -1
    EXPECT_EQ(dlg.texts(), (QStringList{"Konvertierungsfehler Seite/Zeile :x / 1", "Konvertierungsfehler Seite/Zeile :1 / 2 "}));
    // D is counted although it raised the error.
    ASSERT_EQ(set(0).count(), 4);
    EXPECT_EQ(param(0, 0)->sideNr, 0);
    // B's page "1" was readable on its own, but one bad field is enough to leave the page number
    // at 0, the mark of a parameter without a place.
    EXPECT_EQ(param(0, 1)->sideNr, 0);
    // "$2" is page 2 in the class library's notation, " 3" place 3.
    EXPECT_EQ(at(2, 3), param(0, 2));
}

TEST_F(LibFixture, AMissingNamedLibraryIsReportedAndTheReadingGoesOn)
{
    put("ANLAGE.LIB", "{ANLAGE}\n!;{FEHLT.LIB;x}\n%A{0,I,1,1}\n");
    read("ANLAGE.LIB");
    // A missing reference adds no set and raises no exception, so the rest of the main library is
    // still read.
    EXPECT_EQ(dlg.texts(), QStringList{"Fehler beim Laden von  " + dir.file("FEHLT.LIB")});
    ASSERT_EQ(w->FileList.size(), 1u);
    EXPECT_EQ(at(1, 1), param(0, 0));

    dlg.clear();
    w->ClearLibPms();
    // The same holds for the main library: ReadLib returns normally after the message, so a caller
    // must look at FileList to learn that nothing was loaded.
    w->ReadLib(dir.file("NICHTDA.LIB"));
    EXPECT_EQ(dlg.texts(), QStringList{"Fehler beim Laden von  " + dir.file("NICHTDA.LIB")});
    EXPECT_TRUE(w->FileList.empty());
}

TEST_F(LibFixture, ALibraryNamedWhileItIsBeingReadIsNotReadAgain)
{
    // A refers to itself directly and again by way of B, there in lower case. The check must
    // therefore cover the whole chain of open libraries and ignore case, or the reading would
    // never end.
    put("A.LIB", "{A}\n!;{A.LIB;selbst}\n!;{B.LIB;}\n%A{0,I,1,1}\n");
    put("B.LIB", "{B}\n%B{0,I,1,2}\n!;{a.lib;zurueck}\n");
    read("A.LIB");
    EXPECT_EQ(dlg.texts(),
              (QStringList{"Die Bibliothek \"" + dir.file("A.LIB") + "\" nennt in Zeile 2 die Bibliothek \"" + dir.file("A.LIB") +
                               "\", die gerade gelesen wird.\rDer Verweis wird übergangen.",
                           "Die Bibliothek \"" + dir.file("B.LIB") + "\" nennt in Zeile 3 die Bibliothek \"" + dir.file("A.LIB") +
                               "\", die gerade gelesen wird.\rDer Verweis wird übergangen."}));
    // Only the reference is skipped. Both libraries keep the placeholders that stand before or
    // after it.
    ASSERT_EQ(w->FileList.size(), 2u);
    EXPECT_EQ(at(1, 1), param(0, 0));
    EXPECT_EQ(at(1, 2), param(1, 0));

    // A library named twice one after the other is read twice (its places then collide).
    w->ClearLibPms();
    dlg.clear();
    put("C.LIB", "{C}\n!;{D.LIB;}\n!;{D.LIB;}\n");
    put("D.LIB", "{D}\n%E{0,E,1,1}\n");
    // D is finished before its second reference, so the check for open libraries does not apply.
    // Its E parameters meet on page 1, place 1, where kind E becomes an alternative instead of an
    // error.
    read("C.LIB");
    EXPECT_TRUE(dlg.messages.empty());
    EXPECT_EQ(w->FileList.size(), 3u);
}

TEST_F(LibFixture, IncompletePlaceholdersAndBadTitlesAreReportedAndLeftAsText)
{
    // Page 60 lies beyond the last page, 51, and the second title lacks its closing brace. Neither
    // stops the reading.
    put("X.LIB", "{X}\n!; {#60} Zu weit\n!; {#2 Ohne Klammer\nEIDA;50% %A{0,I,1,1} %B{0,I}\n%C{0,I,1,2}\n");
    read("X.LIB");
    EXPECT_EQ(dlg.texts(),
              (QStringList{"Ungültige Seitennummer im Seitentitel in " + dir.file("X.LIB") + ", Zeile 2:\r!; {#60} Zu weit",
                           "Ungültige Seitennummer im Seitentitel in " + dir.file("X.LIB") + ", Zeile 3:\r!; {#2 Ohne Klammer",
                           "Unvollständiger Platzhalter in " + dir.file("X.LIB") +
                               ", Zeile 4:\rEIDA;50% %A{0,I,1,1} %B{0,I}\rEin Platzhalter hat die Form %Name{Norm,Art,Seite,Zeile}; der Text "
                               "wird unverändert übernommen."}));
    // The "%" of "50%" begins a whole placeholder whose name runs up to the "{": " %A". "%B{0,I}"
    // has too few fields and stays text.
    ASSERT_EQ(set(0).count(), 2);
    EXPECT_EQ(param(0, 0)->name, " %A");
    EXPECT_EQ(param(0, 1)->name, "C");
    // The title with the missing brace is not taken over, so page 2 keeps its default.
    EXPECT_EQ(w->pages[2], "Seite 2");
}

TEST(LibraryLines, PlaceholdersReferencesAndTitles)
{
    int bad = 0;
    // The end is exclusive: the "%" of A is at 1 and its "}" at 11, so end is 12. A "}" before the
    // "{" belongs to the name. The fields are not checked here, so "d" passes as a place.
    const auto ph = findPlaceholders(u"X%A{1,R,2,3}Y%B}{a,b,c,d}%C{1,2}", &bad);
    ASSERT_EQ(ph.size(), 2u);
    EXPECT_EQ(ph[0].begin, 1);
    EXPECT_EQ(ph[0].end, 12);
    EXPECT_EQ(ph[1].name, "B}");
    EXPECT_EQ(ph[1].place, "d");
    EXPECT_EQ(bad, 1);

    // A reference wins over a placeholder on the same line, and the "#" of a title must follow the
    // brace directly.
    EXPECT_EQ(lineKind(u"!;{SUB.LIB;[X]} %A{0,I,1,1}"), LineKind::Reference);
    EXPECT_EQ(lineKind(u"!; {#3} Titel"), LineKind::PageTitle);
    EXPECT_EQ(lineKind(u"!; { #3}"), LineKind::Text);
    EXPECT_EQ(referencedName(u"!;{ SUB.LIB ;[X]}"), "SUB.LIB");
    EXPECT_EQ(referencedName(u"!;{SUB.LIB}"), "SUB.LIB");
    // Without a closing brace the name runs to the end of the line.
    EXPECT_EQ(referencedName(u"!;{SUB.LIB"), "SUB.LIB");

    struct Num {
        const char* text;
        bool ok;
        int value;
    };
    // Leading blanks, a sign and "$" for hexadecimal are accepted, so "$1F" is 1 × 16 + 15 = 31.
    // Trailing blanks, fractions, empty text and numbers too large for an int are refused.
    for (const Num& n : {Num{"12", true, 12}, Num{"  7", true, 7}, Num{"-3", true, -3}, Num{"$1F", true, 31}, Num{"7 ", false, 0},
                         Num{"", false, 0}, Num{"1.0", false, 0}, Num{"x", false, 0}, Num{"99999999999", false, 0}}) {
        int v = 0;
        EXPECT_EQ(toPlaceNumber(QString::fromLatin1(n.text), &v), n.ok) << n.text;
        if (n.ok)
            EXPECT_EQ(v, n.value) << n.text;
    }
}
