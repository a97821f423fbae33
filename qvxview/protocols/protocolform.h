#pragma once
// The protocol window's logic without widgets: creation, the showing that reads the protocol
// (header files first, then the memory image or the CSV reader), the English captions, the page
// change and the closing with " Schließen". The window (ui/tprotokolldlg.h) calls these and
// shows the model.

#include "qvxview/protocols/protocolmodel.h"

#include <QString>
#include <QStringList>

namespace qvxview {

inline const QString kEnglishCaptionFile = QStringLiteral("Proto.eng");
constexpr int kEnglishCaptionLines = 100;
inline const QString kCsvNotAvailableCaption = QStringLiteral("CSV-Protokolle");

/// FormCreate: set-up boxes from the images as designed, all axes selected for the archive,
/// smoothing counts 0, the titles of the free plotters "Titeltext".
void FormCreate(ProtocolModel& m);

/// Opening for "Protokoll lesen": the protocol file, not in archive mode.
void openProtocol(ProtocolModel& m, const QString& file);

/// FormShow: date and time, caption, grid heads, English texts, header files, then the reader of
/// the file in FileNames[1]; a memory image then shows page 1 with axis 1 selected for the
/// archive (not in archive mode).
void FormShow(ProtocolModel& m);

/// With English selected: the English texts and the captions of "Proto.eng" (a line the file
/// does not have gives an empty caption).
void applyEnglishCaptions(ProtocolModel& m);

/// TabbedNotebook1Change: page p (from 0) becomes visible; the "_p" digit of a CSV name follows
/// it; outside archive mode the archive selection becomes that axis alone.
void TabbedNotebook1Change(ProtocolModel& m, int p);

/// CheckBox11Click .. CheckBox15Click.
void archiveBoxClicked(ProtocolModel& m, int axis, bool ticked);

/// Edit28Change .. Edit42Change: the title edit of plotter k (2, 3) of page a.
void plotTitleEdited(ProtocolModel& m, int axis, int k, const QString& text);

/// CancelBtnClick: writes the header files (not in archive mode). Returns the messages of files
/// that could not be written; the window stays open then.
QStringList CancelBtnClick(ProtocolModel& m);

} // namespace qvxview
