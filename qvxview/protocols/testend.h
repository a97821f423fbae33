#pragma once
// "Abbruch" of the protocol window: enters the end of the test of the visible axis into the
// protocol memory image (the end time stamp of the axis), into the page title and into the
// project's channel overview ".ko0" (the axis's line gets "**"). An end once entered is never
// changed.
//
// Nothing is changed before both files are known to be there: a missing or short image or a
// missing ".ko0" is reported first. The image is written, through a temporary file, only when
// the end is entered now; when the ".ko0" cannot be written afterwards, the image is put back.

#include "qvxview/protocols/protocolmodel.h"

#include <QString>

namespace qvxview {

/// The warning before the end is entered ("deutsch", "englisch"); empty for any other language
/// (the command then does nothing).
QString testEndQuestionText(const QString& language);
/// The refusal when the end was entered before (German only).
QString testEndRefusedText();

/// BitBtn2Click "Abbruch": nothing in archive mode; asks (OK, Cancel), then EnterTestEnd.
void BitBtn2Click(ProtocolModel& m);

enum class TestEndResult {
    Entered,         // the end is in the image, the title and ".ko0"
    AlreadyEntered,  // the image holds an end already; nothing was changed
    Failed,          // a file is missing, short or could not be written; nothing was changed
};

/// Writes the end of the test of the visible axis with the model's clock.
TestEndResult EnterTestEnd(ProtocolModel& m);

/// The channel overview of the run file (".ko0", found without regard to case).
QString controlFilePath(const QString& runFile);

} // namespace qvxview
