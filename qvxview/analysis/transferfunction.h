#pragma once
// The transfer-function dialog "Geschätzte Übertragungsfunktion" without its widgets: the
// estimated G(p) with its parameters in three editable fields (times in seconds), "Korrektur"
// that simulates the model again with the fields' values, OK that keeps the model curve under a
// name "KG" + j, Cancel that drops it, and "Speichern" that keeps it and writes the model
// parameter file ".M" + k.
//
// Model parameter file: Windows-1252 text, CR LF after every line; each line a label of 15
// characters followed directly by its value, reals as Str writes an extended value (23
// characters: " 1.50000000000000E+0000"), the order as a whole number, and "plus I-Anteil" as an
// eighth line for the integrating types.

#include "qvxview/analysis/identification.h"

#include <QByteArray>
#include <QString>

namespace qvxview {

inline const QString kTransferFunctionCaption = QStringLiteral("Geschätzte Übertragungsfunktion");
constexpr int kTransferFunctionHelpContext = 8082;
inline const QString kNoHintsText = QStringLiteral("Hinweise : Keine");
inline const QString kHintsPrefix = QStringLiteral("Hinweise : ");
inline const QString kKeptCurvePrefix = QStringLiteral("KG");

inline const QString kTimeConstantNotPositiveText = QStringLiteral("Die Zeitkonstante muss größer als 0 sein.");
inline const QString kDeadTimeNegativeText = QStringLiteral("Die Totzeit darf nicht negativ sein.");
inline const QString kDampingOutOfRangeText =
    QStringLiteral("Die Dämpfung muss mindestens 0 und kleiner als 1 sein.");
inline const QString kOrderOutOfRangeText = QStringLiteral("Die Ordnung muss zwischen 1 und 10 liegen.");

/// Formula and rows of the dialog by model type.
struct TransferFunctionLayout {
    QString numerator;
    QString denominator;
    QString secondCaption; // "T =" or "T1 ="
    QString thirdCaption;
    QString thirdUnit;     // "s" or empty
};
TransferFunctionLayout transferFunctionLayout(int type);

/// The smallest j >= 1 whose name "KG" + j (cut to 4 characters) differs from the display-list
/// names of curves 1..upTo.
QString keptCurveName(const PictureSlot& slot, int upTo);

/// The model parameter file's bytes.
QByteArray modelParameterFileBytes(const ModelResult& r, long double simulationStep, int type);
/// The name the save proposes: the picture file with the extension ".M" + k, k the smallest of
/// 1..99 without such a file (without regard to case); ".M99" when all exist.
QString proposedModelParameterFile(const QString& pictureFile);
/// Writes the file atomically; false with a German message shown when it cannot be written (the
/// old file stays).
bool writeModelParameterFile(const QString& path, const ModelResult& r, long double simulationStep, int type);

class TransferFunctionModel {
public:
    enum class Field { None, Edit1, Edit2, Edit3 };

    explicit TransferFunctionModel(ModelIdentification& id);

    // --- What the form shows -------------------------------------------------------------------
    QString label2;     // numerator
    QString label3;     // denominator
    QString label5;     // "T =" / "T1 ="
    QString label6;     // the third row's caption
    QString label7 = QStringLiteral("s");
    QString label8;     // the third row's unit
    QString label9;     // "Hinweise : ..."
    QString edit1Text;  // Ks
    QString edit2Text;  // T1 in seconds
    QString edit3Text;  // D, Tt or T2 in seconds, or n
    Field focus = Field::None;

    void FormActivate();
    /// A spin button of row 1..3, down or up: the field only, nothing stored.
    void spin(int row, bool up);
    /// "Korrektur": the fields into ModelResult (a field whose text still shows the stored value
    /// keeps it), then the model curve simulated again in place. False, with the focus on the
    /// field, when a field is no number or out of its model's range.
    bool korrektbtnClick();
    /// OK: the model curve stays as "KG" + j.
    void OKBtnClick();
    /// Cancel (and every other way out but OK): the model curve goes.
    void CancelBtnClick();
    /// "Speichern": the curve kept as "KG" + j with a working copy "KOGR" after it (while the
    /// slot holds fewer than 8 curves), then the file dialog and the parameter file.
    void storebtnClick();
    /// After the dialog closed: the curve window's range markers go.
    void FormClose();

    /// The field's text for the stored value, as the dialog shows it.
    QString shownText(int row) const;

private:
    int type() const { return id_.settings.Strecke; }
    long double step() const { return id_.state.SimulationStep; }
    QString& edit(int row);
    bool refuse(Field f, const QString& text);

    ModelIdentification& id_;
};

} // namespace qvxview
