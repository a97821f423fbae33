#pragma once
// The curve chooser without its widgets: the one modal dialog in which the user picks a curve of
// the current slot for a curve-window command and types what the command needs besides (a new
// name, a duplicate's name, the filter, the spectrum options and sample time). It has no mode of
// its own: it arranges itself by the slot's mode word, which the calling command sets just
// before. Results go into the slot (CurrentCurve, ChooserNames, SampleTime) and into
// ChooserResults; the form mirrors the model after every step.
//
// Arrangement by mode (outer heights):
//   spectrum   "Leistungsdichte", 806, Panel2 (Hann window, normalise, sample time), 280
//   filtern    "Kurve glätten", 807, Panel3 (moving mean of 3 or 5, first-order filter), 315
//   namenbearb "Name einer Kurve ändern", 14, Panel1 with an editable field, 220
//   loeschen   "Kurve löschen", 14, multiple selection, 220
//   speichern  "Kurven speichern", 14, only computed curves 1..8, multiple selection, 220
//   duplizieren "Kurve duplizieren", 14, the duplicate's name, 220
//   getwerte, int, diff, mw, streu, bin: the list alone, 190

#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/graphmode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace qvxview {

struct EvaluationSettings;

/// What the chooser leaves for its caller besides the slot's fields.
struct ChooserResults {
    QString DuplicateName;          // capacity 8
    std::uint8_t FilterLength = 0;
    SpectrumOptions Spectrum;
    /// The list positions (0-based) selected when the dialog closed, in list order.
    QList<int> Selected;
};

class CurveChooserModel {
public:
    enum class Front { Panel2, Panel3, Panel4 };
    enum class Field { None, List, Edit1, Edit2 };

    static constexpr int kHeightSpectrum = 280;
    static constexpr int kHeightFilter = 315;
    static constexpr int kHeightWithField = 220;
    static constexpr int kHeightListOnly = 190;

    CurveChooserModel(CurveStore& store, EvaluationSettings& settings, ChooserResults& results);

    // --- What the form shows -------------------------------------------------------------------
    QString caption = QStringLiteral("Kurve auswählen");
    int helpContext = 0;
    int height = kHeightWithField;
    Front front = Front::Panel4;
    bool panel1Visible = true;
    bool panel4Visible = true;
    QStringList entries;
    bool multiSelect = false;
    /// Selected list positions (0-based); in single selection at most one.
    QList<int> selection;
    QString label1;
    bool label1Grey = false;
    bool edit1Visible = true;
    bool edit1Enabled = false;
    bool edit1ReadOnly = true;
    QString edit1Text;
    QString edit2Text = QStringLiteral("0.1");
    bool hannChecked = true;
    bool normaliseChecked = true;
    std::array<QString, 3> radioItems;
    int radioIndex = -1;
    /// The field that gets the focus (text selected).
    Field focus = Field::None;

    // --- Events ---------------------------------------------------------------------------------
    void FormActivate();
    /// The list's selection changed to `selected` (0-based positions); `current` is the entry
    /// clicked last, -1 when nothing is selected.
    void ListBox1Click(const QList<int>& selected, int current);
    void ListBox1Enter();
    void Edit1Enter();
    void Edit1Exit();
    /// Typing into the fields: Edit1 takes upper case, Edit2 a point for a comma.
    void setEdit1Text(const QString& text);
    void setEdit2Text(const QString& text);
    void CheckBox1Click(bool checked);
    void CheckBox2Click(bool checked);
    void CheckBox3Click(bool checked);
    void RadioGroup1Click(int index);
    /// The help topic of the Help button and F1, by the position of the slot's mode word.
    int HelpBtnClick() const;
    /// Closing with OK (`ok`) or otherwise; false keeps the dialog open.
    bool FormCloseQuery(bool ok);
    void FormClose();

private:
    PictureSlot& slot() { return store_.current(); }
    const PictureSlot& slot() const { return store_.current(); }
    const QString& mode() const { return slot().GraphMode; }
    void selectCurrentCurve();
    QString selectedEntriesText() const;

    CurveStore& store_;
    EvaluationSettings& settings_;
    ChooserResults& results_;
    int current_ = -1;
};

} // namespace qvxview
