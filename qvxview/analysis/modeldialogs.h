#pragma once
// The model dialog "Modellschätzung" and its options dialog "Optionen für Modellschätzung"
// without their widgets. Each form mirrors its model: it hands every click and key over and
// shows the fields after each step.
//
// The model dialog chooses the model type, the input curve (or a typed step height), the output
// curve and the simulation step; its OK stores them only when the dialog really closes. The
// options dialog chooses between the classic estimation and the stepwise approximation and holds
// the settings of both.

#include "qvxview/analysis/identification.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace qvxview {

inline const QString kModelDialogCaption = QStringLiteral("Modellschätzung");
inline const QString kChooseCurvesText = QStringLiteral("Kurven für Eingangs- und Ausgangssignal auswählen !");
inline const QString kStepNotPositiveText =
    QStringLiteral("Die Simulationsschrittweite muss größer als 0 sein.");
constexpr int kModelDialogHelpContext = 808;

/// The class library's conversion message for a text that is no floating-point number.
QString notAFloatText(const QString& text);

/// The radio buttons of the model types, by page.
struct ModelTypeButton {
    std::uint8_t type;
    const char* name;
    const char* caption;
};
inline constexpr std::array<ModelTypeButton, 4> kPTypeButtons = {{
    {1, "RadioButton1", "PT2 - Glied"},
    {2, "RadioButton2", "PT1 - Glied mit Totzeit"},
    {3, "RadioButton3", "PT2 - Glied"},
    {4, "rdbPTn", "PTn - Glied"},
}};
inline constexpr std::array<ModelTypeButton, 3> kITypeButtons = {{
    {10, "rdbIT2schw", "IT2 - Glied schwingungsfähig"},
    {11, "rdbIT1Tt", "IT1Tt - Glied"},
    {12, "rdbIT2", "IT2 - Glied nicht schwingungsfähig"},
}};

class ModelDialogModel {
public:
    enum class Page { P = 0, I = 1 }; // "P-Strecke", "I-Strecke"
    enum class Field { None, List, Edit1, Edit2, Edit3 };

    explicit ModelDialogModel(ModelIdentification& id);

    // --- What the form shows -------------------------------------------------------------------
    Page page = Page::P;
    std::uint8_t checkedP = ModelType::PT2Periodic;  // the checked button of page "P-Strecke"
    std::uint8_t checkedI = ModelType::IT2Periodic;  // of page "I-Strecke"
    bool iTypesEnabled = false;
    bool okEnabled = true;
    QStringList list;          // ListBox1: the slot's curve names
    int listIndex = -1;        // the selected entry
    QString edit1Text;         // the simulation step
    QString edit2Text;         // the input
    QString edit3Text;         // the output
    Field focus = Field::None; // where the focus goes after the last step

    // --- Events ---------------------------------------------------------------------------------
    void FormActivate();
    void AktModelleMoegl();
    void TabbedNotebook1Change(Page newPage);
    void RadioButtonClick(std::uint8_t type);
    void ListBox1Click(int index);
    void Edit2Click();
    /// A character typed into the input field; returns the character the field takes (upper case,
    /// a comma as a point). The field's text is edit2Text before the key.
    QChar Edit2KeyPress(QChar key);
    /// After the input field's text changed by typing: the list entry named by its first
    /// character is selected.
    void Edit2Changed(const QString& text);
    /// A character typed into the step field: a comma becomes a point.
    static QChar Edit1KeyPress(QChar key);
    /// OK: true when the dialog closes (the choice stored), false when it stays open (a message
    /// may have been shown).
    bool OKBtnClick();
    /// After the dialog closed, whichever way: StepText := the input field (cut to 8), the list
    /// emptied.
    void FormClose();

    /// True while the next list click fills the input.
    bool fillingInput() const { return fillingInput_; }
    /// The type of the checked button of the shown page.
    std::uint8_t shownType() const { return page == Page::I ? checkedI : checkedP; }

private:
    ModelIdentification& id_;
    bool fillingInput_ = true;
    bool outputChosen_ = false;
};

/// The x-axis text for a sample time: the text before the first "*" (all of it without one),
/// "*", the time fixed-point with 7 digits and 5 decimals, "sec", cut to 10 characters.
QString modelAxisLabel(const QString& current, long double sampleTime);

inline const QString kOptionsDialogCaption = QStringLiteral("Optionen für Modellschätzung");
constexpr int kOptionsDialogHelpContext = 8083;

class OptionsDialogModel {
public:
    enum Page { Allgemein = 0, Aperiodisch = 1, Periodisch = 2, Schrittweise = 3 };
    static constexpr int kTop = 100;
    static constexpr int kHeight = 230;
    static constexpr int kNotebookHeight = 160;
    static constexpr int kPeriodicNotebookHeight = 260;
    static constexpr int kClientHeight = 210;
    static constexpr int kPeriodicClientHeight = 310;
    static constexpr int kMaxDeadTimeLimit = 1200;

    explicit OptionsDialogModel(ModelSettings& settings);

    // --- What the form shows -------------------------------------------------------------------
    int page = Allgemein;
    bool stepwise = false;        // RadioButton2 (else RadioButton1)
    bool overshoot = true;        // CheckBox1
    bool ksEnvelope = false;      // RadioButton4 (else radiobutton3)
    bool txExtrema = false;       // RadioButton6 (else RadioButton5)
    bool dFromPeak = false;       // RadioButton8 (else RadioButton7)
    bool limitDeadTime = false;   // cbxTotzeitBegr
    int maxDeadTime = 10;         // speMaxTt
    bool maxDeadTimeEnabled = false;
    int height = kHeight;         // outer height
    int clientHeight = 0;         // 0: as the outer height gives it
    int notebookHeight = kNotebookHeight;

    void FormActivate();
    void TabbedNotebook1Click(int newPage);
    void defaultbtnClick();
    void cbxTotzeitBegrClick(bool checked);
    /// Writes the seven fields back (the dead-time limit within 0..1200).
    void OKBtnClick();

private:
    ModelSettings& settings_;
};

} // namespace qvxview
