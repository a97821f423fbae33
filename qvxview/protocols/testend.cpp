/*
 * Enters the end of a test for the visible axis in two files and the page title. BitBtn2Click only
 * guards and asks; EnterTestEnd does the work in a fixed order: read both files, refuse an end
 * that is already there, write the image, then the channel overview, then extend the title. The
 * old image stays in memory until the end, since it is needed to undo the first write if the
 * second fails.
 */
#include "qvxview/protocols/testend.h"

#include "common/channeloverview.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/protocolimage.h"
#include "qvxview/protocols/memoryprotocol.h"

namespace qvxview {

namespace {

inline const QString kControlFileExtension = QStringLiteral(".ko0");
inline const QString kEndedMark = QStringLiteral("**");

QString notWrittenText(const QString& path, const QString& reason)
{
    return QStringLiteral("Die Datei ") + path + QStringLiteral(" kann nicht geschrieben werden: ") + reason;
}

} // namespace

// The empty text for other languages also acts as a switch: BitBtn2Click stops on it without
// asking.
QString testEndQuestionText(const QString& language)
{
    if (language == kLanguageGerman)
        return QStringLiteral("Diese Operation ist verboten, wenn ein Prüfende eingetragen ist.\r"
                              "Andernfalls beendet sie die Protokollierung für diese Prüfung unwiderruflich.\r"
                              "Die bisherige Zyklenzahl bleibt im Protokoll erhalten.\r"
                              "          Wenn Sie das tun wollen - OK.");
    if (language == kLanguageEnglish)
        return QStringLiteral("This operation is prohibited when the test is finished.\r"
                              "If the test is not finished the further recording of protocol will be canceled.\r"
                              "          If you want do to it  -  OK.");
    return QString();
}

QString testEndRefusedText()
{
    return QStringLiteral("Diese Operation ist unzulässig!\rDie eingetragene Endezeit ist nicht mehr änderbar!\r") + QString(44, QLatin1Char(' ')) +
           QStringLiteral("- OK.");
}

QString controlFilePath(const QString& runFile)
{
    // Takes the run file's path with its extension exchanged and looks for it without regard to
    // case.
    return ddc::existingPathNoCase(ddc::changeExt(runFile, kControlFileExtension));
}

void BitBtn2Click(ProtocolModel& m)
{
    if (m.globals().ArchiveProtocolMode)
        return;
    const QString question = testEndQuestionText(m.settings().Language);
    if (question.isEmpty())
        return;
    // Any answer but OK, including a closed dialog that reports something else, leaves the files
    // untouched.
    if (ddc::dialogs().message({question, QString(), ddc::MsgIcon::Warning, ddc::MsgButton::OkCancel, 0, 0}) != ddc::MsgButton::Ok)
        return;
    EnterTestEnd(m);
}

TestEndResult EnterTestEnd(ProtocolModel& m)
{
    // The clock is read once, so the image and the title carry the same minute even if messages or
    // file access take time.
    const QDateTime now = m.now();
    const ddc::ProtocolStamp end{static_cast<std::uint8_t>(now.date().day()), static_cast<std::uint8_t>(now.date().month()),
                                 static_cast<std::uint8_t>(now.time().hour()), static_cast<std::uint8_t>(now.time().minute())};
    const int axis = m.visibleAxis();

    // Both files first: nothing changes unless both can be read.
    const QString imagePath = m.globals().ProtocolImagePath;
    if (imagePath.isEmpty() || !ddc::fileExists(imagePath)) {
        ddc::showMessage(missingFileText(imagePath));
        return TestEndResult::Failed;
    }
    const auto old = ddc::readFile(imagePath);
    if (!old) {
        ddc::showMessage(kProtocolFileUnreadableText);
        return TestEndResult::Failed;
    }
    // A longer image is accepted, and its extra bytes are written back unchanged.
    if (old->size() < static_cast<qsizetype>(ddc::kProtocolImageSize)) {
        ddc::showMessage(kProtocolFileShortText);
        return TestEndResult::Failed;
    }
    const QString control = controlFilePath(m.settings().RunFile);
    const auto controlText = ddc::fileExists(control) ? ddc::readFile(control) : std::nullopt;
    if (!controlText) {
        ddc::showMessage(missingFileText(control));
        return TestEndResult::Failed;
    }

    // The position of the axis's four-byte stamp; a position outside the image ends the call
    // without a message.
    const std::size_t at = ddc::protocolOffset(ddc::ProtocolField::TestEnd, axis);
    if (at >= ddc::kProtocolImageSize)
        return TestEndResult::Failed;
    // The first byte of the stamp is the day, which runs from 1 to 31, so zero means that no end
    // has been entered. This test is what makes a second call leave the first end alone.
    if (static_cast<std::uint8_t>(old->at(static_cast<qsizetype>(at))) != 0) {
        // The message depends on the language, the result does not: callers get AlreadyEntered
        // either way.
        if (m.german())
            ddc::dialogs().message({testEndRefusedText(), QString(), ddc::MsgIcon::Error, ddc::MsgButton::OkCancel, 0, 0});
        return TestEndResult::AlreadyEntered;
    }

    // The image with the end; every other byte as it was.
    QByteArray image = *old;
    // The order in the image is day, month, hour, minute: 5 March, 14:07 is stored as 5, 3, 14, 7.
    // The year is not kept.
    const std::uint8_t bytes[4] = {end.day, end.month, end.hour, end.minute};
    for (std::size_t i = 0; i < 4; ++i)
        image[static_cast<qsizetype>(at + i)] = static_cast<char>(bytes[i]);
    QString error;
    // `image` is a changed copy. If this write fails, the overview has not been touched yet and
    // there is nothing to undo.
    if (!ddc::writeFileAtomic(imagePath, image, &error)) {
        ddc::showMessage(notWrittenText(imagePath, error), ddc::MsgIcon::Error);
        return TestEndResult::Failed;
    }
    ddc::ChannelOverview lines = ddc::parseChannelOverview(*controlText, QString());
    lines[static_cast<std::size_t>(axis - 1)] += kEndedMark;
    if (!ddc::writeFileAtomic(control, ddc::channelOverviewText(lines), &error)) {
        QString restoreError;
        // An end in the image without its mark in the overview would make the next attempt stop at
        // AlreadyEntered, so the old bytes are written back.
        ddc::writeFileAtomic(imagePath, *old, &restoreError);
        ddc::showMessage(notWrittenText(control, error), ddc::MsgIcon::Error);
        return TestEndResult::Failed;
    }
    // The title changes last, after both writes have succeeded, so it does not show an end that
    // the files lack.
    m.page(axis).title += stampShortText(end);
    return TestEndResult::Entered;
}

} // namespace qvxview
