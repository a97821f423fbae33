// Protocol header files: the text layout read and written, header names, and the window's reader
// and writer with their rules for compound axes, comment sections, markers and set-up pictures.
#include "common/protocolheader.h"
#include "qvxview/protocols/headerfiles.h"
#include "qvxview/protocols/protocolform.h"
#include "qvxview/protocols/setuppicture.h"

#include "tests/protocols/protocolfixture.h"

#include <QDir>
#include <QFile>

using namespace qvxview;
using qvxview::test::ImageBuilder;
using qvxview::test::FakePictures;
using qvxview::test::ProtocolFixture;

namespace {

// Gives a header with a recognisable value in each block, so that a block shifted by one line
// shows up. As text it takes 71 lines in this order: 25 axis texts, 5 compound lines, 9 comment
// lines (3 + 1 texts and five closing "%%%"), 5 pictures, 2 top lines, 20 marker numbers and 5
// smoothing counts. The tests index straight into that order, so one more comment line here moves
// the index of everything after it.
ddc::ProtocolHeader sampleHeader()
{
    ddc::ProtocolHeader h;
    for (int a = 0; a < 5; ++a)
        for (int r = 0; r < 5; ++r)
            h.texts[a][r] = QString("Achse %1 Zeile %2").arg(a + 1).arg(r + 1);
    h.texts[0][0] = "Müller & Söhne GmbH";
    h.texts[1][4] = "Bearbeiterin Weiß";
    h.compound = {"1 ", "", "3 ", "", ""};
    // The empty middle line has to come back as a line of its own, because only "%%%" closes a
    // section.
    h.comments[0] = {"erste Zeile", "", "dritte Zeile mit ä"};
    h.comments[3] = {"nur Achse 4"};
    h.pictures = {"/bilder/aufbau1.jpg", "", "", "", "C:\\Protokoll\\bild 5.bmp"};
    h.topLines = {"Prüflabor Süd", "Kunde"};
    h.markers[0] = {12, -3, 40, 1500};
    // Halves of both signs, which become 2, 4, -2 and -4 in the text. Reading the text back
    // therefore cannot return these four values.
    h.markers[4] = {2.5, 3.5, -2.5, -3.5};
    h.filterCounts = {0, 1, 2, 3, -4};
    return h;
}

// Lines of a header text.
QStringList lines(const QByteArray& text)
{
    // A text that ends in CR LF splits into one entry too many: "a\r\nb\r\n" gives "a", "b" and
    // "". Only that last empty entry is dropped, so an empty line that belongs to the header still
    // counts.
    QStringList out = ddc::fromCp1252(text).split("\r\n");
    if (!out.isEmpty() && out.constLast().isEmpty())
        out.removeLast();
    return out;
}

// Adds fake pictures to the protocol window's model, so that a test sets the natural size of a
// set-up picture itself and needs no real image file.
struct Headers : ProtocolFixture {
    FakePictures pictures;
    Headers() { model->setPictures(&pictures); }
    // Starts a second reading from a fresh model, so that nothing from the first reading can pass
    // for a result of the second. The pictures have to be set again because they belong to the
    // model that was replaced.
    void reset()
    {
        newModel();
        model->setPictures(&pictures);
    }
};

} // namespace

TEST(ProtocolHeaderText, WrittenAndReadBackByteForByte)
{
    const ddc::ProtocolHeader h = sampleHeader();
    const QByteArray text = ddc::formatProtocolHeader(h, true);
    // Windows-1252 and CR LF.
    EXPECT_TRUE(text.startsWith("M\xfcller & S\xf6hne GmbH\r\n"));
    // An empty line is CR LF CR LF, whose line feeds stand apart. Two adjacent line feeds would
    // mean a break written without its CR.
    EXPECT_FALSE(text.contains("\n\n"));
    const QStringList l = lines(text);
    ASSERT_EQ(l.size(), 25 + 5 + 9 + 5 + 2 + 20 + 5);
    EXPECT_EQ(l[25], "1 ");
    EXPECT_EQ(l[27], "3 ");
    EXPECT_EQ(l.mid(30, 9), (QStringList{"erste Zeile", "", "dritte Zeile mit ä", "%%%", "%%%", "%%%", "nur Achse 4", "%%%", "%%%"}));
    EXPECT_EQ(l[43], "C:\\Protokoll\\bild 5.bmp");
    EXPECT_EQ(l.mid(44, 2), (QStringList{"Prüflabor Süd", "Kunde"}));
    // Markers begin at 25 + 5 + 9 + 5 + 2 = 46 and take four numbers per axis: x and y of marker
    // 1, then x and y of marker 2. Axis 5 therefore starts at 46 + 4 * 4 = 62.
    EXPECT_EQ(l.mid(46, 4), (QStringList{"12", "-3", "40", "1500"}));
    // Markers round to the nearest integer, halves to even.
    EXPECT_EQ(l.mid(62, 4), (QStringList{"2", "4", "-2", "-4"}));
    EXPECT_EQ(l.mid(66, 5), (QStringList{"0", "1", "2", "3", "-4"}));

    const ddc::ProtocolHeaderRead r = ddc::parseProtocolHeader(text, true);
    EXPECT_TRUE(r.complete);
    // Compares texts and not headers, since the first writing already rounded the markers. A
    // second writing has nothing left to round and must give the same bytes.
    EXPECT_EQ(ddc::formatProtocolHeader(r.header, true), text);
    EXPECT_EQ(r.header.texts, h.texts);
    EXPECT_EQ(r.header.comments, h.comments);
    EXPECT_EQ(r.header.markers[4], (std::array<double, 4>{2, 4, -2, -4}));
}

TEST(ProtocolHeaderText, DefaultHeaderHoldsFiveBlocks)
{
    // With false the writer stops after the two top lines, so the text has 46 lines and neither
    // markers nor smoothing counts.
    const QByteArray text = ddc::formatProtocolHeader(sampleHeader(), false);
    EXPECT_EQ(lines(text).size(), 25 + 5 + 9 + 5 + 2);
    // The two extra numbers stand where the markers would begin. A read of a default header must
    // leave them alone and still call itself complete, so no marker is counted and the marker
    // values stay 0.
    const ddc::ProtocolHeaderRead r = ddc::parseProtocolHeader(text + "7\r\n8\r\n", false);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.count[6], 0);
    EXPECT_EQ(r.header.markers[0], (std::array<double, 4>{0, 0, 0, 0}));
}

TEST(ProtocolHeaderText, ACommentLineOfThreePercentSignsStaysInItsSection)
{
    ddc::ProtocolHeader h;
    h.comments[1] = {"vorher", "%%%", "nachher"};
    const QByteArray text = ddc::formatProtocolHeader(h, true);
    // The writer adds a blank to a comment line that looks like the end mark. Without it the
    // section would close after "vorher", and "nachher" would slide into the section of axis 3.
    EXPECT_TRUE(text.contains("vorher\r\n%%% \r\nnachher\r\n%%%\r\n"));
    const ddc::ProtocolHeaderRead r = ddc::parseProtocolHeader(text, true);
    // The added blank is not taken off again, so the line comes back as "%%% " and differs from
    // what was set above.
    EXPECT_EQ(r.header.comments[1], (QStringList{"vorher", "%%% ", "nachher"}));
    EXPECT_TRUE(r.header.comments[2].isEmpty());
    EXPECT_TRUE(r.complete);
}

TEST(ProtocolHeaderText, ReadingStopsWhereTheFileEndsOrANumberIsMissing)
{
    const QByteArray full = ddc::formatProtocolHeader(sampleHeader(), true);
    // Text where marker 2 x of axis 1 stands: blocks 1..5 and two numbers stay.
    QStringList l = lines(full);
    // Index 48 is 46 + 2, the third marker number. The two top lines and the two numbers before it
    // count as read, and nothing after it does, although the later lines are well formed.
    l[48] = "keine Zahl";
    ddc::ProtocolHeaderRead r = ddc::parseProtocolHeader(ddc::toCp1252Bytes(l.join("\r\n") + "\r\n"), true);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.count[5], 2);
    EXPECT_EQ(r.count[6], 2);
    EXPECT_EQ(r.count[7], 0);
    // A file that ends inside the comment sections (fewer than five "%%%") ends the read there.
    r = ddc::parseProtocolHeader(ddc::toCp1252Bytes(l.mid(0, 33).join("\r\n")), true);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.count[1], 25);
    EXPECT_EQ(r.count[3], 0);
    EXPECT_EQ(r.header.comments[0], (QStringList{"erste Zeile", "", "dritte Zeile mit ä"}));
    EXPECT_EQ(r.count[4], 0);
    // A smoothing count beyond 16 bits is no count.
    l = lines(full);
    // Index 66 is the first smoothing count. A signed 16-bit number ends at 32767, so 40000 stops
    // the read there with all 20 marker numbers already taken.
    l[66] = "40000";
    r = ddc::parseProtocolHeader(ddc::toCp1252Bytes(l.join("\r\n")), true);
    EXPECT_EQ(r.count[7], 0);
    EXPECT_EQ(r.count[6], 20);
}

// The character after the first dot of the file name becomes "t": ".P3" gives ".t3", ".csv" gives
// ".tsv", and "a.b.P1" gives "a.t.P1". Dots in the folder do not count. Without a dot, with
// nothing behind it, or with a "t" already there, the result equals the protocol's own name, which
// a writer has to check before it writes.
TEST(HeaderNames, DerivedFromTheFileNameOnly)
{
    struct Case {
        const char* protocol;
        const char* header;
    } cases[] = {
        {"/p/T12.P3", "/p/T12.t3"},
        {"/p/x_K1.csv", "/p/x_K1.tsv"},
        {"/daten.alt/T12.P3", "/daten.alt/T12.t3"},
        {"/daten.alt/ohne", "/daten.alt/ohne"},
        {"/p/name.", "/p/name."},
        {"/p/kopf.tsv", "/p/kopf.tsv"},
        {"/p/a.b.P1", "/p/a.t.P1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(headerFileName(c.protocol), QString(c.header)) << c.protocol;

    // The character behind "_K" in the file name is replaced by the axis number, whatever it was:
    // "T_K.t3" loses its dot and becomes "T_K1t3". A "_K" in the folder does not count, so
    // "x3.tsv" stands for all five axes.
    struct Axes {
        const char* header;
        std::array<const char*, 5> names;
    } axes[] = {
        {"/p/x_K3.tsv", {"/p/x_K1.tsv", "/p/x_K2.tsv", "/p/x_K3.tsv", "/p/x_K4.tsv", "/p/x_K5.tsv"}},
        {"/p/x_K1.tsv", {"/p/x_K1.tsv", "/p/x_K2.tsv", "/p/x_K3.tsv", "/p/x_K4.tsv", "/p/x_K5.tsv"}},
        {"/d_K9/x3.tsv", {"/d_K9/x3.tsv", "/d_K9/x3.tsv", "/d_K9/x3.tsv", "/d_K9/x3.tsv", "/d_K9/x3.tsv"}},
        {"/d_K9/T_K.t3", {"/d_K9/T_K1t3", "/d_K9/T_K2t3", "/d_K9/T_K3t3", "/d_K9/T_K4t3", "/d_K9/T_K5t3"}},
    };
    for (const Axes& c : axes) {
        // The result has six entries because axes count from 1 here; the table of expected names
        // counts from 0.
        const std::array<QString, 6> n = axisHeaderNames(c.header);
        for (int a = 1; a <= 5; ++a)
            EXPECT_EQ(n[static_cast<std::size_t>(a)], QString(c.names[static_cast<std::size_t>(a - 1)])) << c.header << " axis " << a;
    }
}

TEST_F(Headers, OnlyTheCurrentAxisTakesItsCommentSection)
{
    ddc::ProtocolHeader h = sampleHeader();
    h.comments = {QStringList{"eins"}, QStringList{"zwei a", "zwei b"}, {}, QStringList{"vier"}, {}};
    const QString file = write("x.tsv", ddc::formatProtocolHeader(h, true));
    // The comment is longer than the section it receives. The section overwrites it line by line,
    // so "alt 3" survives behind the two new lines.
    model->page(2).comment = {"alt 1", "alt 2", "alt 3"};
    model->CurrentAxis = 2;
    ReadProtocolHeader(*model, file);
    EXPECT_TRUE(model->page(1).comment.isEmpty());
    EXPECT_EQ(model->page(2).comment, (QStringList{"zwei a", "zwei b", "alt 3"}));
    EXPECT_TRUE(model->page(4).comment.isEmpty());
    // Every text, picture and marker is read whatever the axis.
    EXPECT_EQ(model->page(1).headerEdits[1], "Müller & Söhne GmbH");
    EXPECT_EQ(model->page(5).headerEdits[5], "Achse 5 Zeile 5");
    EXPECT_EQ(model->Edit21, "Prüflabor Süd");
    EXPECT_EQ(model->page(5).setupPictureFile, "C:\\Protokoll\\bild 5.bmp");
    // The markers share the plotter's point store with the curve: marker 1 is point 101 and marker
    // 2 is point 102 of the axis' first plotter.
    EXPECT_EQ(plotters->model(1, 1).Speicherdaten()[102], (xyplot::TSpeicherdaten{40, 1500}));
    EXPECT_EQ(model->FilterCounts[5], -4);
    // The archive header's sections go to their memos.
    reset();
    ReadProtocolHeader(*model, file, CommentSections::All);
    EXPECT_EQ(model->page(1).comment, QStringList{"eins"});
    EXPECT_EQ(model->page(4).comment, QStringList{"vier"});
}

TEST_F(Headers, CompoundLinesTickAxesUnlessTheImageHasItsFlags)
{
    ddc::ProtocolHeader h;
    h.compound = {"1 ", "2 ", "3", " 4", "5 "};  // "3" without its blank and " 4" tick nothing
    const QString file = write("x.t1", ddc::formatProtocolHeader(h, true));
    ReadProtocolHeader(*model, file);
    // Only a digit followed by a blank ticks its axis, which leaves 1, 2 and 5. The pages of the
    // ticked axes then list the whole group, while the page of an unticked axis keeps an empty
    // edit.
    const bool ticked[6] = {false, true, true, false, false, true};
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(model->AxisCheckBoxes[static_cast<std::size_t>(n)], ticked[n]) << n;
    EXPECT_EQ(model->page(1).headerEdits[6], "1, 2, 5, ");
    EXPECT_EQ(model->page(5).headerEdits[6], "1, 2, 5, ");
    EXPECT_TRUE(model->page(3).headerEdits[6].isEmpty());

    reset();
    // Once the image has supplied its own compound flags, the header's lines must neither tick a
    // box nor fill an edit, or they would mix with the groups from the image.
    globals.ImageCompoundFlag = true;
    ReadProtocolHeader(*model, file);
    for (int n = 1; n <= 5; ++n)
        EXPECT_FALSE(model->AxisCheckBoxes[static_cast<std::size_t>(n)]) << n;
    EXPECT_TRUE(model->page(1).headerEdits[6].isEmpty());
}

TEST_F(Headers, TextWhereANumberBelongsEndsTheReadButKeepsWhatWasRead)
{
    ddc::ProtocolHeader h = sampleHeader();
    QStringList l = lines(ddc::formatProtocolHeader(h, true));
    l[50] = "Text";  // marker 1 x of axis 2
    const QString file = write("x.t1", ddc::toCp1252Bytes(l.join("\r\n") + "\r\n"));
    // Values set beforehand tell "not read" from "read as 0": the marker and the smoothing count
    // of axis 2 must still hold them after the read has stopped.
    plotters->model(2, 1).Speicherdaten()[101] = {7, 8};
    model->FilterCounts[2] = 9;
    ReadProtocolHeader(*model, file);
    EXPECT_EQ(model->Edit27, "Kunde");
    EXPECT_EQ(plotters->model(1, 1).Speicherdaten()[101], (xyplot::TSpeicherdaten{12, -3}));
    EXPECT_EQ(plotters->model(2, 1).Speicherdaten()[101], (xyplot::TSpeicherdaten{7, 8}));
    EXPECT_EQ(model->FilterCounts[2], 9);
    // The participating-axes edits are filled all the same.
    EXPECT_EQ(model->page(1).headerEdits[6], "1, 3, ");
    EXPECT_EQ(model->page(3).headerEdits[6], "1, 3, ");
}

TEST_F(Headers, DefaultHeaderLeavesMarkersAndCountsAlone)
{
    // The file holds all seven blocks, with markers and counts. Other names in these tests get
    // them read, so here the name decides that the read ends after the top lines.
    const QString ein = write("MAIN.ein", ddc::formatProtocolHeader(sampleHeader(), true));
    plotters->model(1, 1).Speicherdaten()[101] = {5, 6};
    ReadProtocolHeader(*model, ein);
    EXPECT_EQ(model->page(1).headerEdits[1], "Müller & Söhne GmbH");
    EXPECT_EQ(plotters->model(1, 1).Speicherdaten()[101], (xyplot::TSpeicherdaten{5, 6}));
    EXPECT_EQ(model->FilterCounts[5], 0);
}

TEST_F(Headers, SetupPicturesFittedOrCleared)
{
    const QString wide = write("breit.jpg", "x");
    const QString tall = write("hoch.bmp", "x");
    // This file exists but gets no size in the fake pictures, so it stands for a picture that
    // cannot be loaded. Together with a missing file and an empty name it covers the three ways to
    // end up without a picture.
    const QString broken = write("kaputt.jpg", "x");
    pictures.sizes.insert(wide, QSize(800, 400));
    pictures.sizes.insert(tall, QSize(300, 600));
    ddc::ProtocolHeader h;
    // A name longer than 50 characters keeps its whole path.
    const QString missing = dir.file("fehlt_ein_sehr_langer_dateiname_eines_aufbaubildes_der_achse_vier.jpg");
    h.pictures = {wide, tall, broken, missing, ""};
    const QString file = write("x.t1", ddc::formatProtocolHeader(h, true));
    // Pretends that an earlier header left a picture on page 5, which the empty name must clear.
    model->page(5).setupImage.loaded = true;
    ReadProtocolHeader(*model, file);
    EXPECT_EQ(QSize(model->page(1).setupImage.Width, model->page(1).setupImage.Height), QSize(460, 230));
    EXPECT_TRUE(model->page(1).setupImage.loaded);
    EXPECT_EQ(QSize(model->page(2).setupImage.Width, model->page(2).setupImage.Height), QSize(135, 270));
    for (int a : {3, 4, 5}) {
        EXPECT_FALSE(model->page(a).setupImage.loaded) << a;
        EXPECT_TRUE(model->page(a).setupImage.cleared) << a;
    }
    // The names stay, and are written back as they were.
    EXPECT_EQ(model->page(3).setupPictureFile, broken);
    model->FileNames[1] = write("T.P1", QByteArray(32768, '\0'));
    EXPECT_TRUE(WriteProtocolHeaders(*model).isEmpty());
    // All comments are empty, so their block is just five "%%%" and the pictures start at 25 + 5 +
    // 5 = 35.
    EXPECT_EQ(lines(dir.read("T.t1")).mid(35, 5), (QStringList{wide, tall, broken, missing, ""}));
    EXPECT_EQ(model->page(4).setupPictureFile, missing);
}

TEST(SetupPictureFit, RatioAgainstTheBox)
{
    // The box ratio is 460 / 270 = 1.70. A wider picture gets the full width and a derived height,
    // as 800 x 400 gives 460 / 2 = 230; a narrower one gets the full height, as 4000 x 3000 gives
    // 270 * 1.33 = 360. Halves round to even, and a picture without width takes the whole box,
    // which avoids a division by its ratio.
    struct Case {
        QSize natural, box, shown;
    } cases[] = {
        {{800, 400}, {460, 270}, {460, 230}},
        {{300, 600}, {460, 270}, {135, 270}},
        {{460, 270}, {460, 270}, {460, 270}},
        {{4000, 3000}, {460, 270}, {360, 270}},
        {{1000, 3}, {460, 270}, {460, 1}},   // 460 / 333.33 = 1.38
        {{7, 2}, {460, 270}, {460, 131}},    // 131.43
        {{5, 4}, {460, 270}, {338, 270}},    // 337.5 rounds to the even 338
        {{0, 10}, {460, 270}, {460, 270}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitSetupPicture(c.natural, c.box), c.shown) << c.natural.width() << "x" << c.natural.height();
}

TEST_F(Headers, ClosingWritesAHeaderBesideEachProtocolFile)
{
    ddc::ProtocolHeader h = sampleHeader();
    model->page(3).headerEdits[2] = "Prüfmuster Ä";
    model->page(2).comment = {"Kommentar", "%%%"};
    model->AxisCheckBoxes[2] = true;
    model->Edit27 = "Labor";
    plotters->model(4, 1).Speicherdaten()[101] = {2.5, 3.5};
    plotters->model(4, 1).Speicherdaten()[102] = {-2.5, 0.49};
    model->FilterCounts[4] = 2;
    const QString image = write("T12.P3", QByteArray(32768, '\0'));
    // Entry 0 is unused. The image stands at axis 1 and the other axes already carry the header's
    // name, as they do after opening an image that has no "_K" in its name.
    model->FileNames = {QString(), image, dir.file("T12.t3"), dir.file("T12.t3"), dir.file("T12.t3"), dir.file("T12.t3")};
    EXPECT_TRUE(CancelBtnClick(*model).isEmpty());
    const QStringList l = lines(dir.read("T12.t3"));
    ASSERT_EQ(l.size(), 25 + 5 + 7 + 5 + 2 + 20 + 5);
    EXPECT_EQ(l[11], "Prüfmuster Ä");
    EXPECT_EQ(l.mid(25, 5), (QStringList{"", "2 ", "", "", ""}));
    EXPECT_EQ(l.mid(31, 3), (QStringList{"Kommentar", "%%% ", "%%%"}));
    EXPECT_EQ(l[43], "Labor");
    // This comment block has 7 lines, so the markers start at 44 and those of axis 4 at 44 + 12 =
    // 56. Its smoothing count is at 64 + 3 = 67.
    EXPECT_EQ(l.mid(56, 4), (QStringList{"2", "4", "-2", "0"}));
    EXPECT_EQ(l[67], "2");
    // The image is untouched.
    EXPECT_EQ(dir.read("T12.P3"), QByteArray(32768, '\0'));
    // Archive mode writes nothing.
    QFile::remove(dir.file("T12.t3"));
    globals.ArchiveProtocolMode = true;
    EXPECT_TRUE(CancelBtnClick(*model).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file("T12.t3")));
}

TEST_F(Headers, AHeaderNeverReplacesItsProtocol)
{
    // For these three names the derived header name equals the protocol's own name. Closing must
    // skip the writing without reporting a failure, or the image would be overwritten by header
    // text.
    for (const char* name : {"OHNE", "kopf.tsv", "name."}) {
        const QByteArray image(32768, 'P');
        const QString file = write(name, image);
        model->FileNames = {QString(), file, file, QString(), QString(), QString()};
        EXPECT_TRUE(CancelBtnClick(*model).isEmpty());
        EXPECT_EQ(dir.read(name), image) << name;
    }
    // A header that cannot be written is reported and the window stays open.
    const QString image = write("T.P1", QByteArray(32768, '\0'));
    // A folder with the header's name makes opening the file for writing fail. The empty names of
    // axes 2 to 5 add no failure of their own, so exactly one is reported.
    QDir(dir.path()).mkdir("T.t1");
    model->FileNames = {QString(), image, QString(), QString(), QString(), QString()};
    const QStringList failures = CancelBtnClick(*model);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith("Die Kopfdatei " + dir.file("T.t1") + " kann nicht geschrieben werden: ")) << failures[0].toStdString();
}

TEST_F(Headers, OpeningReadsTheAxisHeadersOrTheDefault)
{
    writeLibrary();
    writeLabels();
    ImageBuilder b;
    b.allProtocolled();
    const QString image = writeImage("T12.P3", b);
    // No header beside the image: the project's default fills the window.
    ddc::ProtocolHeader def;
    def.texts[0][0] = "Vorgabe";
    def.comments[0] = {"Vorgabekommentar"};
    write("MAIN.ein", ddc::formatProtocolHeader(def, false));
    openProtocol(*model, image);
    FormShow(*model);
    EXPECT_EQ(model->page(1).headerEdits[1], "Vorgabe");
    EXPECT_EQ(model->CurrentAxis, 0);
    EXPECT_TRUE(model->page(1).comment.isEmpty());  // no axis is current for the default
    // The names of axes 2 to 5 are filled in although the header file does not exist yet, which
    // lets closing create it.
    for (int a = 2; a <= 5; ++a)
        EXPECT_EQ(model->FileNames[static_cast<std::size_t>(a)], dir.file("T12.t3"));

    // A header beside it is read five times, each pass with its own comment section.
    ddc::ProtocolHeader own;
    own.texts[0][0] = "Eigen";
    for (int a = 0; a < 5; ++a)
        own.comments[a] = {QString("Kommentar %1").arg(a + 1)};
    write("T12.t3", ddc::formatProtocolHeader(own, true));
    reset();
    openProtocol(*model, image);
    FormShow(*model);
    EXPECT_EQ(model->page(1).headerEdits[1], "Eigen");
    // The axis of the last pass stays current. Each pass takes only the section of its current
    // axis, so all five comments are there only because all five passes were made.
    EXPECT_EQ(model->CurrentAxis, 5);
    for (int a = 1; a <= 5; ++a)
        EXPECT_EQ(model->page(a).comment, QStringList{QString("Kommentar %1").arg(a)});
}

TEST_F(Headers, TheImageBeingOpenedDecidesTheCompoundLines)
{
    writeLibrary();
    writeLabels();
    ddc::ProtocolHeader h;
    h.compound = {"1 ", "2 ", "", "", ""};
    write("T12.t3", ddc::formatProtocolHeader(h, true));
    ImageBuilder plain;  // no "!"
    const QString image = writeImage("T12.P3", plain);
    // The flag is global and outlives a window. If opening did not set it anew from this image
    // before using the header, the lines "1 " and "2 " would be ignored here.
    globals.ImageCompoundFlag = true;  // left by an image read before
    openProtocol(*model, image);
    FormShow(*model);
    EXPECT_TRUE(model->AxisCheckBoxes[1]);
    EXPECT_TRUE(model->AxisCheckBoxes[2]);
    EXPECT_EQ(model->page(2).headerEdits[6], "1, 2, ");

    ImageBuilder flagged;
    flagged.allProtocolled().compound(4, 1).compound(5, 1);
    writeImage("T12.P3", flagged);
    // The opposite case: the flag starts false, and the image with its "!" has to raise it before
    // the header is used. The boxes then show axes 4 and 5 from the image and not 1 and 2 from the
    // header.
    globals.ImageCompoundFlag = false;
    reset();
    openProtocol(*model, image);
    FormShow(*model);
    EXPECT_FALSE(model->AxisCheckBoxes[1]);
    EXPECT_FALSE(model->AxisCheckBoxes[2]);
    EXPECT_TRUE(model->AxisCheckBoxes[4]);
    EXPECT_EQ(model->page(5).headerEdits[6], "4, 5, ");
}

TEST_F(Headers, PageChangeFollowsThePageDigitOfACsvName)
{
    // The digit behind "_p" becomes the page index plus 1, but only in the file name itself and
    // only if that name ends in ".csv". A folder called "daten_p7" or "d.csv" changes nothing, and
    // neither does a name with "_K".
    struct Case {
        const char* file;
        int page;
        const char* after;
    } cases[] = {
        // Page 0 shows axis 1, whose file the link names "_p1".
        {"/daten_p7/x_p3.csv", 0, "/daten_p7/x_p1.csv"},
        {"/daten_p7/x_p3.csv", 4, "/daten_p7/x_p5.csv"},
        {"/daten_p7/x_p3.P1", 0, "/daten_p7/x_p3.P1"},
        {"/d.csv/x_p3.P1", 0, "/d.csv/x_p3.P1"},
        {"/d/x_K2.csv", 1, "/d/x_K2.csv"},
    };
    for (const Case& c : cases) {
        model->FileNames[1] = c.file;
        TabbedNotebook1Change(*model, c.page);
        EXPECT_EQ(model->FileNames[1], QString(c.after)) << c.file;
        EXPECT_EQ(model->PageIndex, c.page);
    }
    // In archive mode the selection stays as the image stored it.
    globals.ArchiveProtocolMode = true;
    model->ArchiveAxis = {false, true, false, true, false, false};
    TabbedNotebook1Change(*model, 4);
    EXPECT_EQ(model->ArchiveAxis, (std::array<bool, 6>{false, true, false, true, false, false}));
}
