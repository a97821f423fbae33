#pragma once
// The choice of parameter-set files for the libraries of the window, without the dialog's widgets
// (the dialog is zeptor/library/ui/tfdlglibpms.h). In load mode it chooses the sets to load; in
// save mode also the source file of every library, and it saves (and merges).
//
// The ".pms" files of the run file's directory are found without regard to case and filed by
// their identifier; each library is offered the files that carry its identifier. Names chosen
// here are stored with the run file's directory.

#include "zeptor/library/libwindow.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zeptor {

enum class LibPmsMode { wtLoad = 0, wtSave = 1 };

struct LibPmsRow {
    QString libText;       // the library's file name
    QStringList choices;   // the parameter-set files offered
    int selected = -1;
    QString ddtText;       // the source's file name (save mode)
};

class LibPmsSelection {
public:
    /// Scans the run file's directory and builds one row per set; may adjust `pmsname` of sets
    /// whose file is not offered (and says so for a named library).
    LibPmsSelection(LibraryWindow& window, LibPmsMode mode);

    LibPmsMode fWinType;
    int Anz_pms = 0;
    /// Each identifier found and the ".pms" files that carry it.
    std::vector<std::pair<QString, QStringList>> PmsList;
    std::vector<LibPmsRow> rows;

    QString caption() const;
    QString okText() const;
    /// The run file's directory.
    const QString& dir() const { return dir_; }

    /// Leaving the choice of row i.
    void leaveChoice(int row, const QString& text);
    /// Leaving the source field of row i: false (after the message) when the name is refused.
    bool leaveSource(int row, const QString& text);
    /// Every choice taken over; the first row still named "neu_pms.pms" (after the message), or -1.
    int checkBeforeSave(const QStringList& choiceTexts);

    /// OK: true when the dialog may close. In save mode the sources and the check must pass;
    /// `focusRow` (and `focusSource`) tell which field to focus otherwise.
    bool ok(const QStringList& choiceTexts, const QStringList& sourceTexts, int* focusRow, bool* focusSource);
    /// "Verbinden": the check, then one save and the merge. True when the dialog may close (a
    /// failed save or merge keeps it open).
    bool verbinden(const QStringList& choiceTexts, const QStringList& sourceTexts, int* focusRow, bool* focusSource);
    /// Cancel: load mode releases the sets; save mode keeps them and puts back the names this
    /// dialog changed.
    void cancel();

private:
    bool takeSources(const QStringList& sourceTexts, int* focusRow, bool* focusSource);

    struct Kept {
        QString pmsname, quellname;
        bool veraendert = false;
    };
    LibraryWindow& w_;
    QString dir_;
    std::vector<Kept> kept_;
};

} // namespace zeptor
