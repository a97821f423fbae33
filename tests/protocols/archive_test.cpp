// "ins Archiv" and "Archivprotokoll lesen": the archive image and header, the selection stored
// in the image, failures that leave an earlier archive whole, and the archive read back.
#include "common/protocolheader.h"
#include "qvxview/protocols/protocolarchive.h"
#include "qvxview/protocols/protocolform.h"

#include "tests/protocols/protocolfixture.h"

#include <QDir>

using namespace qvxview;
using qvxview::test::ImageBuilder;
using qvxview::test::ProtocolFixture;

namespace {

QStringList lines(const QByteArray& text)
{
    QStringList out = ddc::fromCp1252(text).split("\r\n");
    // A closing line break leaves one empty piece after the split, and just that one is dropped: a
    // text of "a" and two line breaks gives "a" and one empty line, so real empty lines at the end
    // still count.
    if (!out.isEmpty() && out.constLast().isEmpty())
        out.removeLast();
    return out;
}

// Puts a protocol with five axes on disk, opens it and fills the page fields with texts that name
// their axis and row, so a mix-up of axes shows in the archive.
struct Archive : ProtocolFixture {
    QByteArray image;
    QString imageFile;

    Archive()
    {
        writeLibrary();
        writeLabels();
        QDir(dir.path()).mkdir("archiv");
        ImageBuilder b;
        b.allProtocolled();
        for (int a = 1; a <= 5; ++a)
            b.begin(a, {1, 2, 3, 4}).cycles(a, 67108860 * a).stampCount(a, 2).interruption(a, 1, {1, 2, 3, 5}, {1, 2, 3, 6}, 4);
        b.compound(2, 1).compound(4, 1);
        // Bytes the archive must keep as they are, next to the ones it sets.
        b.u8(5048, 0x5A).u8(5055, 0xA5);
        image = b.bytes;
        imageFile = write("T12.P3", image);
        open();
    }
    void open()
    {
        // The texts are set after opening and FormShow, because loading fills the same page
        // fields.
        openProtocol(*model, imageFile);
        FormShow(*model);
        for (int a = 1; a <= 5; ++a) {
            for (int r = 1; r <= 5; ++r)
                model->page(a).headerEdits[static_cast<std::size_t>(r)] = QString("A%1R%2").arg(a).arg(r);
            model->page(a).comment = {QString("Kommentar %1").arg(a), "zweite Zeile"};
            model->page(a).setupPictureFile = QString("/bilder/%1.jpg").arg(a);
        }
        model->Edit21 = "Firma oben";
        model->Edit27 = "Labor oben";
        model->FilterCounts[3] = 1;
    }
    void select(std::initializer_list<int> axes)
    {
        // Clicks each of the five boxes on or off, so an earlier selection, such as axis 1 after
        // opening, does not remain.
        for (int a = 1; a <= 5; ++a)
            archiveBoxClicked(*model, a, std::find(axes.begin(), axes.end(), a) != axes.end());
    }
};

} // namespace

TEST_F(Archive, ImageAndHeaderOfTheSelectedAxes)
{
    // After opening only axis 1 is selected; a page change selects that page alone.
    EXPECT_EQ(model->ArchiveAxis, (std::array<bool, 6>{false, true, false, false, false, false}));
    // The page index counts from 0 and the axes from 1: index 2 selects axis 3.
    TabbedNotebook1Change(*model, 2);
    EXPECT_EQ(model->ArchiveAxis, (std::array<bool, 6>{false, false, false, true, false, false}));
    EXPECT_EQ(model->ArchiveCheckBoxes, model->ArchiveAxis);
    select({2, 4});
    // Given without an extension, so the result PRUEF.arb depends on the default one being added.
    dlg.files.push_back(dir.file("archiv/PRUEF"));
    BitBtn4Click(*model);
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].dir, dir.file("archiv/"));
    EXPECT_EQ(dlg.fileRequests[0].filter, "Archiv - Dateien (*.arb)|*.arb|Alle Dateien (*.*)|*.*");
    EXPECT_EQ(dlg.fileRequests[0].defaultExt, "arb");
    EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join("|").toStdString();

    const QByteArray arb = dir.read("archiv/PRUEF.arb");
    ASSERT_EQ(arb.size(), 32768);
    // Bytes 5050 to 5054 stand for axes 1 to 5, with 00 for a selected axis and 01 for the others:
    // 2 and 4 give 01 00 01 00 01.
    EXPECT_EQ(ddc::test::hex(arb.mid(5049, 6)), "2f 01 00 01 00 01");
    // With those six bytes cut from both copies the rest must match. The values set at 5048 and
    // 5055 lie directly beside the gap and catch a write that is one byte off.
    QByteArray rest = arb;
    QByteArray expected = image;
    rest.remove(5049, 6);
    expected.remove(5049, 6);
    EXPECT_EQ(rest, expected);
    // The protocol file is not changed.
    EXPECT_EQ(dir.read("T12.P3"), image);

    const QStringList l = lines(dir.read("archiv/PRUEF.art"));
    // Five header texts for each of five axes, five axis numbers, nine comment lines, five picture
    // files, the two names at the top, twenty lines not compared here and five filter counts: 71
    // in all. Unselected axes keep their places with blank or empty lines, so a reader can find an
    // axis by position.
    ASSERT_EQ(l.size(), 25 + 5 + 9 + 5 + 2 + 20 + 5);
    EXPECT_EQ(l.mid(0, 5), QStringList(5, " "));
    EXPECT_EQ(l.mid(5, 5), (QStringList{"A2R1", "A2R2", "A2R3", "A2R4", "A2R5"}));
    EXPECT_EQ(l.mid(10, 5), QStringList(5, " "));
    EXPECT_EQ(l.mid(15, 5), (QStringList{"A4R1", "A4R2", "A4R3", "A4R4", "A4R5"}));
    EXPECT_EQ(l.mid(20, 5), QStringList(5, " "));
    EXPECT_EQ(l.mid(25, 5), (QStringList{"", "2 ", "", "4 ", ""}));
    // A %%% line closes the comment of each axis, even an empty one: five marks and two lines each
    // for axes 2 and 4 make nine.
    EXPECT_EQ(l.mid(30, 9), (QStringList{"%%%", "Kommentar 2", "zweite Zeile", "%%%", "%%%", "Kommentar 4", "zweite Zeile", "%%%", "%%%"}));
    EXPECT_EQ(l.mid(39, 5), (QStringList{"", "/bilder/2.jpg", "", "/bilder/4.jpg", ""}));
    EXPECT_EQ(l.mid(44, 2), (QStringList{"Firma oben", "Labor oben"}));
    EXPECT_EQ(l.mid(66, 5), (QStringList{"0", "0", "1", "0", "0"}));
}

TEST_F(Archive, ReopenedTheArchivedAxesShowTheirTexts)
{
    select({2, 4});
    dlg.files.push_back(dir.file("archiv/PRUEF.arb"));
    BitBtn4Click(*model);
    ASSERT_TRUE(QFileInfo::exists(dir.file("archiv/PRUEF.art")));
    // The project default must not replace the archived texts.
    ddc::ProtocolHeader def;
    def.texts[1][0] = "Vorgabe";
    write("MAIN.ein", ddc::formatProtocolHeader(def, false));

    // A new model holds none of the fixture's texts, so what it shows must come from the two
    // archive files. The mode is set before opening.
    newModel();
    globals.ArchiveProtocolMode = true;
    openArchiveProtocol(*model, dir.file("archiv/PRUEF.arb"));
    FormShow(*model);
    EXPECT_EQ(model->Caption, "Archivprotokoll   " + dir.file("archiv/PRUEF.arb"));
    for (int a = 1; a <= 5; ++a) {
        const ProtocolPage& p = model->page(a);
        if (a == 2 || a == 4) {
            EXPECT_EQ(p.headerEdits[1], QString("A%1R1").arg(a));
            EXPECT_EQ(p.comment, (QStringList{QString("Kommentar %1").arg(a), "zweite Zeile"}));
            EXPECT_EQ(p.title.left(19), QString("Prüfbeginn Achse %1 ").arg(a));
            // The stored count is about 4096 times the shown one: axis 2 holds 134217720 and shows
            // 32768.
            EXPECT_EQ(p.cycleCount, QString::number(16384 * a));
        } else {
            EXPECT_EQ(p.headerEdits[1], " ") << a;
            EXPECT_TRUE(p.comment.isEmpty()) << a;
            EXPECT_EQ(p.title, " ") << a;
        }
        EXPECT_TRUE(model->readOnly.contains(ProtocolComponentNames::headerEdit(a, 1)));
        EXPECT_TRUE(model->isDisabled(ProtocolComponentNames::commentMemo(a)));
        EXPECT_TRUE(model->isDisabled(ProtocolComponentNames::archiveCheckBox(a)));
    }
    // The selection stored in the image is kept in archive mode.
    EXPECT_EQ(model->ArchiveAxis, (std::array<bool, 6>{false, false, true, false, true, false}));
    EXPECT_TRUE(model->readOnly.contains("Edit21"));
    EXPECT_TRUE(model->isDisabled("BitBtn7"));
    EXPECT_EQ(model->Edit21, "Firma oben");
    // Closing writes nothing in archive mode.
    EXPECT_TRUE(CancelBtnClick(*model).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file("archiv/PRUEF.trb")));
}

TEST_F(Archive, NothingSelected)
{
    select({});
    dlg.files.push_back(dir.file("archiv/LEER.arb"));
    BitBtn4Click(*model);
    EXPECT_EQ(ddc::test::hex(dir.read("archiv/LEER.arb").mid(5049, 6)), "2f 01 01 01 01 01");
    const QStringList l = lines(dir.read("archiv/LEER.art"));
    EXPECT_EQ(l.mid(0, 25), QStringList(25, " "));
    // No comment lines stand between the marks, so the picture entries start at index 35 here
    // instead of 39.
    EXPECT_EQ(l.mid(25, 10), (QStringList{"", "", "", "", "", "%%%", "%%%", "%%%", "%%%", "%%%"}));
    EXPECT_EQ(l.mid(35, 5), QStringList(5, ""));
}

TEST_F(Archive, AFailedWriteLeavesTheEarlierArchiveWhole)
{
    const QByteArray earlier = "fruehere Archivdaten";
    write("archiv/ALT.arb", earlier);
    QDir(dir.path()).mkpath("archiv/ALT.art");  // the header cannot be written there
    // The image could be written but the header could not; the two belong together, so the earlier
    // image has to survive the header's failure.
    dlg.files.push_back(dir.file("archiv/ALT.arb"));
    BitBtn4Click(*model);
    ASSERT_EQ(dlg.texts().size(), 1);
    EXPECT_TRUE(dlg.texts()[0].startsWith("Das Archiv " + dir.file("archiv/ALT.art") + " kann nicht geschrieben werden: "));
    EXPECT_EQ(dir.read("archiv/ALT.arb"), earlier);
    // No temporary files are left behind.
    EXPECT_EQ(QDir(dir.file("archiv")).entryList(QDir::Files), QStringList{"ALT.arb"});
}

TEST_F(Archive, AVanishedProtocolFileIsReportedBeforeTheDialog)
{
    QFile::remove(imageFile);
    BitBtn4Click(*model);
    EXPECT_TRUE(dlg.fileRequests.empty());
    EXPECT_EQ(dlg.texts(), QStringList{"Die Protokolldatei " + imageFile + " ist nicht mehr vorhanden."});
    // A cancelled dialog writes nothing.
    write("T12.P3", image);
    dlg.clear();
    // No file name is queued this time, so the dialog opens and counts as cancelled.
    BitBtn4Click(*model);
    EXPECT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(QDir(dir.file("archiv")).entryList(QDir::Files), QStringList());
}
