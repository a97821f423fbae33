/*
 * Edits a live EvaluationSettings object: the constructor reads the display options stored beside
 * the run file, builds the controls, fills them from the settings and connects the signals last.
 * From then on the boxes and radio buttons write straight into the settings. The typed names are
 * the exception: they stay in the grid until OKBtnClick collects them and writes the file, so
 * Cancel drops them while the other changes remain.
 */
#include "qvxview/curves/ui/tdlgoptionen.h"

#include "common/dialogs.h"
#include "common/help.h"
#include "qvxview/curves/checked.h"
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/displayoptions.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/curves/ui/dialogbuttons.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>

namespace qvxview::ui {

namespace {
constexpr int kHelpOptions = 5;
}

Tdlgoptionen::Tdlgoptionen(EvaluationSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings)
{
    setObjectName(QStringLiteral("dlgoptionen"));
    setWindowTitle(QStringLiteral("Darstellungsoptionen für Meßwerte und allgemeine Optionen "));

    // FormCreate: the file beside the run file, when there is one.
    const QString path = runFileDisplayOptionsPath(settings_.RunFile);
    // Without a path nothing is read and the settings stay as they are. A malformed file is the
    // one outcome reported here; the dialog still opens afterwards.
    if (!path.isEmpty() &&
        readDisplayOptions(path, settings_.Display, false) == DisplayOptionsStatus::Malformed)
        ddc::showMessage(malformedDisplayOptionsText(path), ddc::MsgIcon::Error);
    DisplayOptions& d = settings_.Display;

    auto* values = new QGroupBox(this);
    auto* left = new QVBoxLayout(values);
    left->addWidget(new QLabel(QStringLiteral("Anz. der Spalten"), values));
    columns_ = new QComboBox(values);
    columns_->setObjectName(QStringLiteral("ComboBox1"));
    columns_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8")});
    left->addWidget(columns_);
    left->addWidget(new QLabel(QStringLiteral("Abgespeichert als :"), values));
    // The ids 0 and 1 are the values kept in StorageWidth: the stored value picks the button to
    // check, and a click stores its id.
    width_ = new QButtonGroup(this);
    auto* w16 = new QRadioButton(QStringLiteral("16 bit"), values);
    auto* w32 = new QRadioButton(QStringLiteral("32 bit"), values);
    width_->addButton(w16, 0);
    width_->addButton(w32, 1);
    left->addWidget(w16);
    left->addWidget(w32);
    left->addWidget(new QLabel(QStringLiteral("Variablennamen"), values));
    grid_ = new QTableWidget(1, 2, values);
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setFixedHeight(grid_->rowHeight(0) + 6);
    left->addWidget(grid_);
    left->addStretch(1);

    auto* general = new QGroupBox(QStringLiteral("Allgemeine Optionen"), this);
    auto* right = new QVBoxLayout(general);
    curveSelection_ = new QCheckBox(QStringLiteral("Kurvenauswahldialog"), general);
    binarySelection_ = new QCheckBox(QStringLiteral("Auswahl für Binäranzeige"), general);
    right->addWidget(curveSelection_);
    right->addWidget(binarySelection_);
    right->addWidget(new QLabel(QStringLiteral("Dateilänge für Formeleditor"), general));
    fileLength_ = new QComboBox(general);
    fileLength_->addItems({QStringLiteral("1200"), QStringLiteral("1024"), QStringLiteral("512")});
    right->addWidget(fileLength_);
    right->addWidget(new QLabel(QStringLiteral("Sprachwahl:"), general));
    language_ = new QComboBox(general);
    language_->setToolTip(QStringLiteral("deutsch / englisch "));
    // The order matters: index 1 is English both when the box is filled from the settings and when
    // a new choice is stored.
    language_->addItems({kLanguageGerman, kLanguageEnglish});
    right->addWidget(language_);
    right->addStretch(1);

    const DialogButtons buttons = makeDialogButtons(this);
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    help_ = buttons.help;
    auto* halves = new QHBoxLayout;
    halves->addWidget(values, 1);
    halves->addWidget(general, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(halves);
    all->addLayout(buttons.row);

    // The controls show the current values.
    columns_->setCurrentText(QString::number(d.ValueColumnCount));
    // Called by hand because the signal that would resize the grid is not connected yet.
    setColumnCount(d.ValueColumnCount);
    // A stored width other than 0 or 1 has no button; both then stay unchecked and the value is
    // kept until a click.
    if (QAbstractButton* b = width_->button(d.StorageWidth))
        b->setChecked(true);
    curveSelection_->setChecked(settings_.CurveSelectionDialog);
    binarySelection_->setChecked(settings_.BinarySelection);
    // The box is not editable, so a length missing from its list leaves the first entry showing.
    // The setting itself is untouched, as the signal is connected further down.
    fileLength_->setCurrentText(QString::number(settings_.FormulaFileLength));
    language_->setCurrentIndex(settings_.english() ? 1 : 0);

    // Changes take effect at once.
    connect(columns_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        // The text comes from the fixed list 1, 2, 4, 8, so the conversion cannot fail.
        settings_.Display.ValueColumnCount = static_cast<std::int16_t>(t.toInt());
        setColumnCount(settings_.Display.ValueColumnCount);
    });
    connect(width_, &QButtonGroup::idClicked, this,
            [this](int id) { settings_.Display.StorageWidth = static_cast<std::int16_t>(id); });
    connect(curveSelection_, &QCheckBox::toggled, this, [this](bool on) { settings_.CurveSelectionDialog = on; });
    connect(binarySelection_, &QCheckBox::toggled, this, [this](bool on) { settings_.BinarySelection = on; });
    connect(fileLength_, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { settings_.FormulaFileLength = static_cast<std::int16_t>(t.toInt()); });
    connect(language_, &QComboBox::currentIndexChanged, this,
            [this](int i) { settings_.Language = i == 1 ? kLanguageEnglish : kLanguageGerman; });
    connect(ok_, &QPushButton::clicked, this, &Tdlgoptionen::OKBtnClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_, &QPushButton::clicked, this, [] { ddc::helpContext(kHelpOptions); });
}

// Fills just the cells that have no item, so typed names survive a change of the column count.
// Shrinking deletes the items of the dropped columns: going from 4 to 2 and then to 8 keeps the
// text of the first two columns and takes the other six from ValueNames again. The clamp keeps the
// index inside the eight names.
void Tdlgoptionen::setColumnCount(int n)
{
    grid_->setColumnCount(std::clamp(n, 1, 8));
    for (int i = 0; i < grid_->columnCount(); ++i)
        if (!grid_->item(0, i))
            grid_->setItem(0, i, new QTableWidgetItem(settings_.Display.ValueNames[static_cast<std::size_t>(i)]));
}

// Collects the names of the columns now in the grid; names beyond the column count keep their old
// value. With 2 columns the entries 2 to 7 are untouched but still handed to the writer.
void Tdlgoptionen::OKBtnClick()
{
    for (int i = 0; i < grid_->columnCount(); ++i) {
        const QTableWidgetItem* cell = grid_->item(0, i);
        // A column may have no item, which counts as an empty name.
        settings_.Display.ValueNames[static_cast<std::size_t>(i)] = capped(cell ? cell->text() : QString(), 4);
    }
    // The result is not looked at: the dialog also closes with OK when the command reports a
    // failure.
    runCommand([&] { writeRunFileDisplayOptions(settings_.RunFile, settings_.Display); });
    accept();
}

} // namespace qvxview::ui
