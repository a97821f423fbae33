#pragma once
// How Zeptor starts the evaluation program Qvxview, and what Qvxview expects on its command line:
// argument 1 names a picture file or is the placeholder for "no file"; argument 2 "ohne" skips the
// curve-selection dialog when a picture is loaded.

#include <QString>
#include <QStringList>

namespace ddc::QvxviewCommandLine {

/// Program name, looked up in the caller's own directory first.
inline const QString kProgramName = QStringLiteral("QVXVIEW");
/// Three section signs (U+00A7): no picture file. Passed as a Unicode string; on this platform the
/// argument therefore arrives as UTF-8 (C2 A7 C2 A7 C2 A7) and reads back as the same QString.
inline const QString kNoPicture = QStringLiteral("\u00A7\u00A7\u00A7");
/// Skip the curve-selection dialog.
inline const QString kNoCurveSelection = QStringLiteral("ohne");

/// The arguments with which Zeptor's menu starts Qvxview.
inline QStringList zeptorStartArguments()
{
    return {kNoPicture, kNoCurveSelection};
}

} // namespace ddc::QvxviewCommandLine
