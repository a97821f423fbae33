#pragma once
// The normalisation dialog "Normierung" without its widgets: the magnification (which fixes the
// time course's scale Faktor = Trunc(160 / magnification)) and the abscissa position (the zero line
// XAchse), each a choice of fixed items or "frei" with an edit. The dialog works on the
// visualisation's axis in place; Cancel restores the values it had when the dialog was shown.

#include "zeptor/visualisation/varsetfile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace zeptor {

class NormDialogModel {
public:
    /// The items of "Vergrößerung" ("frei", "0.25" ... "80.0") and of "Abszissenposition".
    static QStringList magnificationItems();
    static QStringList abscissaItems();

    /// Creation: the lowest allowed zero line is the fifth zero-line row.
    NormDialogModel(TimeAxis& axis, const std::array<int, 5>& XAchsenFeld);

    enum class Focus { None, Magnification, Abscissa };

    // What the dialog shows.
    int magnificationItem = -1;     // -1 none, 0 "frei", 1..6 the fixed items
    int abscissaItem = -1;          // -1 none, 0 "frei", 1..5 the fixed items
    QString magnificationText;      // edtVergroess
    QString abscissaText;           // edtAbszpos
    bool magnificationEnabled = false;
    bool abscissaEnabled = false;
    bool fullHeight = true;         // false: cut below the group boxes (the edits hidden)
    Focus focus = Focus::None;

    double vergrfaktor = 1.0;       // the magnification, held as a 48-bit real
    std::int32_t oldfaktor = 0;
    std::int32_t oldachse = 0;
    int achseunten = 0;

    /// Activation: the values noted for Cancel, the items of the current scale and zero line.
    void activate();
    void chooseMagnification(int item);
    void chooseAbscissa(int item);

    /// OK: nothing when the dialog may close, else the message ("Ungültiger Wert." ...) and the
    /// edit to focus. What was taken before the refusal stays in the axis.
    struct Refusal {
        QString text;
        Focus focus = Focus::None;
    };
    std::optional<Refusal> ok();
    /// Cancel: the values of the activation back.
    void cancel();

private:
    void cutWhenBothFixed();
    TimeAxis& axis_;
    std::array<int, 5> feld_;
};

} // namespace zeptor
