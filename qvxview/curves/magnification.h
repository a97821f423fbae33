#pragma once
// The magnification dialog "Normierung" without its widgets. It serves two commands of the curve
// window and takes its form from the slot's mode word: in "xachse" it chooses the vertical
// magnification (ValueDivisor = trunc(160 / magnification)) and the row of the abscissa and
// writes both into the slot on OK; in "compress" it is a list of the factors 2..5 and leaves the
// choice in the store's CompressChoice.
//
// The dialog's form mirrors this model: it hands every click and the typed texts over and shows
// the state after each step. Sizes are the outer sizes of the dialog window.

#include "qvxview/curves/curvestore.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace qvxview {

/// What the dialog keeps from one use to the next.
struct MagnificationMemory {
    double FreeMagnification = 1.0; // held as 48-bit real
    std::int32_t SavedDivisor = 0;
    std::int32_t SavedAbscissa = 0;
};

inline const QString kChooseMagnificationText = QStringLiteral("Vergrößerung auswählen.");
inline const QString kChooseAbscissaText = QStringLiteral("Abszissenposition auswählen.");

/// trunc(160 / m), in extended precision from the number as typed (0.01 gives 16000).
std::int32_t divisorOfMagnification(long double m);

class MagnificationDialogModel {
public:
    /// The outer size of the form as laid out (client 424 x 316).
    static constexpr int kDesignWidth = 432;
    static constexpr int kDesignHeight = 346;
    static constexpr int kHeightWithFields = 350;
    static constexpr int kHeightWithoutFields = 300;

    enum class Field { None, Edit1, Edit2 };

    MagnificationDialogModel(CurveStore& store, MagnificationMemory& memory);

    bool compressForm() const { return compress_; }

    // --- What the form shows -------------------------------------------------------------------
    QString caption = QStringLiteral("Normierung");
    int helpContext = 0;
    int width = kDesignWidth;
    int height = kDesignHeight;
    int buttonsLeft = 324;
    QString label2 = QStringLiteral("Vergrößerung");
    bool label3Visible = true;
    bool group2Visible = true;
    QStringList group1Items;
    QStringList group2Items;
    int group1Index = -1; // -1: nothing selected
    int group2Index = -1;
    QString edit1Text;
    bool edit1Enabled = true;
    QString edit2Text;
    bool edit2Enabled = true;
    /// The field that has the focus with its text selected.
    Field focus = Field::None;

    // --- Events ---------------------------------------------------------------------------------
    void FormActivate();
    void RadioGroup1Click(int index);
    void RadioGroup2Click(int index);
    /// Closing with OK (`ok`) or otherwise; false keeps the dialog open (its message shown).
    bool FormCloseQuery(bool ok);
    /// Every way out but OK (Cancel, Esc, the close button): the scale the dialog opened with.
    void cancel();
    /// After the dialog closed: the list positions shown next time.
    void FormClose();

private:
    QString freeMagnificationText() const;
    void fieldsShown(bool shown);
    PictureSlot& slot() { return store_.current(); }

    CurveStore& store_;
    MagnificationMemory& memory_;
    bool compress_ = false;
    bool xAxis_ = false;
};

} // namespace qvxview
