// "Abbruch" (the end of a test in the image, the page title and ".ko0") and "Aufbaubild" (the
// set-up picture of the visible page) on files in a temporary project.
#include "qvxview/protocols/setuppicture.h"
#include "qvxview/protocols/testend.h"

#include "tests/protocols/protocolfixture.h"

#include <QDir>
#include <QFile>

using namespace qvxview;
using qvxview::test::FakePictures;
using qvxview::test::ImageBuilder;
using qvxview::test::ProtocolFixture;

namespace {

constexpr int kOk = ddc::MsgButton::Ok;
constexpr int kCancel = ddc::MsgButton::Cancel;

struct TestEnd : ProtocolFixture {
    QString image;
    QString ko0;
    QByteArray imageBefore;
    QByteArray ko0Before = "01.02. 03:04 Uhr\r\n05.06. 07:08 Uhr**\r\n09.10. 11:12 Uhr\r\n00.00. 00:00 Uhr\r\n13.01. 14:15 Uhr\r\n";

    TestEnd()
    {
        // Every byte but the end stamps of axes 3 and 4 is set, so any other change shows.
        ImageBuilder b;
        for (int i = 0; i < 32768; ++i)
            b.u8(i, 1 + i % 251);
        b.end(3, {0, 0, 0, 0}).end(4, {0, 7, 7, 7});
        imageBefore = b.bytes + QByteArray("behind the image");
        image = write("T12.P3", imageBefore);
        ko0 = write("MAIN.ko0", ko0Before);
        globals.ProtocolImagePath = image;
        model->setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 33)); });
        model->PageIndex = 2;
        model->page(3).title = "Prüfbeginn Achse 3 :   09.12. 07:05 Uhr   Prüfungsende Achse 3 :   ";
    }
    QByteArray imageNow() const { return *ddc::readFile(image); }
    QByteArray ko0Now() const { return *ddc::readFile(ko0); }
};

} // namespace

TEST_F(TestEnd, AbbruchEntersTheEndOnceOnly)
{
    dlg.answers = {kOk};
    BitBtn2Click(*model);
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text,
              "Diese Operation ist verboten, wenn ein Prüfende eingetragen ist.\r"
              "Andernfalls beendet sie die Protokollierung für diese Prüfung unwiderruflich.\r"
              "Die bisherige Zyklenzahl bleibt im Protokoll erhalten.\r          Wenn Sie das tun wollen - OK.");
    EXPECT_EQ(dlg.messages[0].buttons, ddc::MsgButton::OkCancel);
    // Exactly bytes 33..36 (the end of axis 3) changed: day, month, hour, minute.
    QByteArray expected = imageBefore;
    expected[33] = 5;
    expected[34] = 3;
    expected[35] = 14;
    expected[36] = 7;
    EXPECT_EQ(imageNow(), expected);
    EXPECT_EQ(ko0Now(), QByteArray("01.02. 03:04 Uhr\r\n05.06. 07:08 Uhr**\r\n09.10. 11:12 Uhr**\r\n00.00. 00:00 Uhr\r\n13.01. 14:15 Uhr\r\n"));
    EXPECT_EQ(model->page(3).title, "Prüfbeginn Achse 3 :   09.12. 07:05 Uhr   Prüfungsende Achse 3 :   05.03. 14:07 Uhr");

    // A second press is refused; nothing changes.
    dlg.clear();
    dlg.answers = {kOk, kOk};
    const QByteArray imageAfter = imageNow(), ko0After = ko0Now();
    BitBtn2Click(*model);
    ASSERT_EQ(dlg.messages.size(), 2u);
    EXPECT_EQ(dlg.messages[1].text, "Diese Operation ist unzulässig!\rDie eingetragene Endezeit ist nicht mehr änderbar!\r" +
                                        QString(44, ' ') + "- OK.");
    EXPECT_EQ(dlg.messages[1].icon, ddc::MsgIcon::Error);
    EXPECT_EQ(imageNow(), imageAfter);
    EXPECT_EQ(ko0Now(), ko0After);
    EXPECT_TRUE(model->page(3).title.endsWith("05.03. 14:07 Uhr"));
    EXPECT_FALSE(model->page(3).title.endsWith("Uhr05.03. 14:07 Uhr"));
}

TEST_F(TestEnd, LanguagesAndCancel)
{
    // English: its own question; an end entered before is refused without a box.
    settings.Language = kLanguageEnglish;
    model->PageIndex = 4;
    dlg.answers = {kOk};
    BitBtn2Click(*model);
    ASSERT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(dlg.messages[0].text, "This operation is prohibited when the test is finished.\r"
                                    "If the test is not finished the further recording of protocol will be canceled.\r"
                                    "          If you want do to it  -  OK.");
    EXPECT_EQ(imageNow(), imageBefore);
    // Cancel, another language and archive mode do nothing.
    model->PageIndex = 2;
    dlg.clear();
    dlg.answers = {kCancel};
    BitBtn2Click(*model);
    EXPECT_EQ(dlg.messages.size(), 1u);
    settings.Language = "niederländisch";
    BitBtn2Click(*model);
    settings.Language = kLanguageGerman;
    globals.ArchiveProtocolMode = true;
    BitBtn2Click(*model);
    EXPECT_EQ(dlg.messages.size(), 1u);
    EXPECT_EQ(imageNow(), imageBefore);
    EXPECT_EQ(ko0Now(), ko0Before);
}

TEST_F(TestEnd, MissingFilesAreReportedBeforeAnythingChanges)
{
    // No ".ko0": the image keeps its bytes.
    QFile::remove(ko0);
    EXPECT_EQ(EnterTestEnd(*model), TestEndResult::Failed);
    EXPECT_EQ(dlg.texts(), QStringList{"Ich kann das File " + dir.file("MAIN.ko0") + " nicht finden .."});
    EXPECT_EQ(imageNow(), imageBefore);
    EXPECT_FALSE(model->page(3).title.endsWith("14:07 Uhr"));

    // No image: ".ko0" keeps its lines.
    ko0 = write("main.KO0", ko0Before);  // found without regard to case
    dlg.clear();
    globals.ProtocolImagePath = dir.file("fehlt.P3");
    EXPECT_EQ(EnterTestEnd(*model), TestEndResult::Failed);
    EXPECT_EQ(dlg.texts(), QStringList{"Ich kann das File " + dir.file("fehlt.P3") + " nicht finden .."});
    EXPECT_EQ(ko0Now(), ko0Before);

    // A short image.
    dlg.clear();
    globals.ProtocolImagePath = write("kurz.P3", QByteArray(32767, '\1'));
    EXPECT_EQ(EnterTestEnd(*model), TestEndResult::Failed);
    EXPECT_EQ(dlg.texts(), QStringList{"Lesefehler: Die Datei ist kürzer als erwartet."});
    EXPECT_EQ(*ddc::readFile(globals.ProtocolImagePath), QByteArray(32767, '\1'));

    // A ".ko0" of two lines: the missing lines are written empty.
    dlg.clear();
    globals.ProtocolImagePath = image;
    write("main.KO0", "a\r\nb\r\n");
    model->PageIndex = 4;
    model->page(5).title = "T";
    EXPECT_EQ(EnterTestEnd(*model), TestEndResult::AlreadyEntered);  // axis 5's end byte is set
    model->PageIndex = 2;
    EXPECT_EQ(EnterTestEnd(*model), TestEndResult::Entered);
    EXPECT_EQ(ko0Now(), QByteArray("a\r\nb\r\n**\r\n\r\n\r\n"));
}

TEST_F(TestEnd, SetupPictureOfTheVisiblePage)
{
    FakePictures pictures;
    model->setPictures(&pictures);
    QDir(dir.path()).mkdir("Protokoll");
    const QString wide = write("Protokoll/breit.jpg", "x");
    const QString tall = write("Protokoll/hoch.bmp", "x");
    const QString broken = write("Protokoll/kaputt.jpg", "x");
    pictures.sizes = {{wide, {800, 400}}, {tall, {300, 600}}};

    dlg.files = {wide};
    model->PageIndex = 1;
    BitBtn3Click(*model);
    ASSERT_EQ(dlg.fileRequests.size(), 1u);
    EXPECT_EQ(dlg.fileRequests[0].dir, dir.file("Protokoll") + "/");
    EXPECT_EQ(dlg.fileRequests[0].filter, "Bild-Dateien (*.jpg)|*.jpg|Bilder (*.bmp)|*.bmp");
    EXPECT_EQ(model->page(2).setupPictureFile, wide);
    EXPECT_EQ(model->page(2).setupImage.file, wide);
    EXPECT_EQ(QSize(model->page(2).setupImage.Width, model->page(2).setupImage.Height), QSize(460, 230));

    dlg.files = {tall};
    model->PageIndex = 3;
    BitBtn3Click(*model);
    EXPECT_EQ(QSize(model->page(4).setupImage.Width, model->page(4).setupImage.Height), QSize(135, 270));

    // An undecodable picture: message, name and image as they were; a cancelled dialog: nothing.
    dlg.files = {broken};
    BitBtn3Click(*model);
    EXPECT_EQ(dlg.texts(), QStringList{"Das Bild " + broken + " kann nicht geladen werden."});
    EXPECT_EQ(model->page(4).setupPictureFile, tall);
    EXPECT_EQ(model->page(4).setupImage.file, tall);
    EXPECT_EQ(QSize(model->page(4).setupImage.Width, model->page(4).setupImage.Height), QSize(135, 270));
    BitBtn3Click(*model);
    EXPECT_EQ(model->page(4).setupPictureFile, tall);
}
