/*
 * Builds one row of library, set choice and source field per entry of sel_.rows and passes what
 * the user does on to the selection object, which decides. Leaving a field has that single entry
 * checked, while OK and Verbinden hand over the texts of all rows at once. When the selection
 * refuses, it names a row and a field, and the dialog puts the focus there. busy_ is shared by
 * these paths and stops focus changes from starting a second check while one is running.
 */
#include "zeptor/library/ui/tfdlglibpms.h"

#include "common/help.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>

namespace zeptor {

namespace {

constexpr int kLibX = 20;
constexpr int kPmsX = 176;
constexpr int kDdtX = 340;
constexpr int kFieldWidth = 150;
constexpr int kDdtWidth = 100;
constexpr int kRowTop = 12;
constexpr int kRowStep = 28;
constexpr int kMaxRowsShown = 6;

} // namespace

TfdlgLibPms::TfdlgLibPms(LibraryWindow& window, LibPmsMode mode, QWidget* parent) : QDialog(parent), sel_(window, mode)
{
    setObjectName(QStringLiteral("fdlgLibPms"));
    setWindowTitle(QStringLiteral("Auswahl Parametersätze"));
    const bool save = mode == LibPmsMode::wtSave;

    auto label = [this](const QString& name, const QString& text, int x) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->move(x, 8);
        l->adjustSize();
        return l;
    };
    label(QStringLiteral("lblLib"), QStringLiteral("Bibliotheksfile (*.lib)"), kLibX);
    label(QStringLiteral("lblPlus"), QStringLiteral("+"), kPmsX - 12);
    label(QStringLiteral("lblPms"), QStringLiteral("Parametersatz (*.pms)"), kPmsX);
    QLabel* eq = label(QStringLiteral("lblGleich"), QStringLiteral("="), kDdtX - 10);
    QLabel* ddt = label(QStringLiteral("lblDDT"), QStringLiteral("Quellfile (*.ddt)"), kDdtX);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("scxLibPms"));
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("scxLibPmsInner"));

    const int rows = static_cast<int>(sel_.rows.size());
    // At least one row is built even when the selection has none, since the layout below reads
    // choices_[0]. Such a row stays empty.
    for (int i = 0; i < std::max(rows, 1); ++i) {
        QWidget* host = i == 0 ? static_cast<QWidget*>(this) : inner;
        const int y = i == 0 ? 30 : kRowStep * (i - 1) + kRowTop;
        const QString n = QString::number(i);
        auto* lib = new QLineEdit(host);
        lib->setObjectName(i == 0 ? QStringLiteral("edtMainLib") : QStringLiteral("edtLib") + n);
        lib->setReadOnly(true);
        if (i > 0)
            lib->setEnabled(false);
        lib->setGeometry(kLibX, y, kFieldWidth, 22);
        auto* cbo = new QComboBox(host);
        cbo->setObjectName(i == 0 ? QStringLiteral("cboMainPms") : QStringLiteral("cboPms") + n);
        cbo->setEditable(save);
        cbo->setGeometry(kPmsX, y, kFieldWidth, 22);
        cbo->setProperty("tag", i);
        auto* src = new QLineEdit(host);
        src->setObjectName(i == 0 ? QStringLiteral("edtMainDDT") : QStringLiteral("edtDDT") + n);
        src->setGeometry(kDdtX, y, kDdtWidth, 22);
        src->setProperty("tag", i);
        src->setVisible(save);
        if (i < rows) {
            const LibPmsRow& r = sel_.rows[static_cast<std::size_t>(i)];
            lib->setText(r.libText);
            cbo->addItems(r.choices);
            cbo->setCurrentIndex(r.selected);
            src->setText(r.ddtText);
        }
        // The three vectors grow together, so one index means the same row in each of them and in
        // sel_.rows.
        libs_.push_back(lib);
        choices_.push_back(cbo);
        sources_.push_back(src);
        (save ? cbo->lineEdit() : static_cast<QWidget*>(cbo))->installEventFilter(this);
        src->installEventFilter(this);
        // In load mode a pick from the list counts at once, without waiting for the focus to leave
        // the box.
        if (!save)
            connect(cbo, &QComboBox::activated, this, [this, i] { sel_.leaveChoice(i, choices_[static_cast<std::size_t>(i)]->currentText()); });
    }
    const int further = std::max(rows - 1, 0);
    const int choiceHeight = choices_[0]->sizeHint().height();
    // Row 1 needs no step of its own, so three further rows give 28 * 2 + 12 + 30 = 98 pixels.
    inner->resize(kDdtX + kDdtWidth + 20, kRowStep * std::max(further - 1, 0) + kRowTop + 30);
    scroll_->setWidget(inner);
    const int shown = std::min(further, kMaxRowsShown);
    // The box grows with the rows up to kMaxRowsShown and scrolls beyond that. With a combo box 24
    // high and two further rows it is (24 + 8) * 2 + 20 = 84 high.
    const int scrollHeight = shown > 0 ? (choiceHeight + 8) * shown + 20 : 0;
    int width = kDdtX + kDdtWidth + 20;
    int scrollWidth = width - 10;
    if (!save) {
        eq->hide();
        ddt->hide();
        scrollWidth = kPmsX + kFieldWidth + 25;
        width = kPmsX + kFieldWidth + 50;
    }
    scroll_->setGeometry(0, 60, scrollWidth, scrollHeight);
    scroll_->setVisible(further > 0);

    ok_ = new QPushButton(sel_.okText(), this);
    ok_->setObjectName(QStringLiteral("bbnOK"));
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName(QStringLiteral("bbnCancel"));
    help_ = new QPushButton(QStringLiteral("Hilfe"), this);
    help_->setObjectName(QStringLiteral("bbnHelp"));
    verbinden_ = new QPushButton(QStringLiteral("Verbinden"), this);
    verbinden_->setObjectName(QStringLiteral("bbnVerbinden"));
    verbinden_->setVisible(save);
    const int by = 60 + scrollHeight + 12;
    int bx = 20;
    for (QPushButton* b : {ok_, cancel_, help_, verbinden_}) {
        b->setAutoDefault(false);
        b->setDefault(b == ok_);
        // The dialog is not shown yet, so isVisible() would be false for every button.
        // isVisibleTo(this) tells whether the button will appear with the dialog, and a hidden
        // Verbinden takes no place in the row.
        if (!b->isVisibleTo(this) && b == verbinden_)
            continue;
        b->setGeometry(bx, by, 80, 26);
        bx += 88;
    }
    width = std::max(width, bx + 12);
    setFixedSize(width, by + 26 + 12);
    setWindowTitle(sel_.caption());

    connect(ok_, &QPushButton::clicked, this, &TfdlgLibPms::okClick);
    connect(cancel_, &QPushButton::clicked, this, &TfdlgLibPms::reject);
    connect(help_, &QPushButton::clicked, this, [] { ddc::helpContents(); });
    connect(verbinden_, &QPushButton::clicked, this, &TfdlgLibPms::verbindenClick);
}

TfdlgLibPms::~TfdlgLibPms() = default;

QStringList TfdlgLibPms::choiceTexts() const
{
    QStringList out;
    for (std::size_t i = 0; i < sel_.rows.size(); ++i)
        out << choices_[i]->currentText();
    return out;
}

QStringList TfdlgLibPms::sourceTexts() const
{
    QStringList out;
    for (std::size_t i = 0; i < sel_.rows.size(); ++i)
        out << sources_[i]->text();
    return out;
}

// Does nothing for a row outside the list, which covers the -1 that okClick and verbindenClick
// start with when the selection names no field. Row 0 stands outside the scroll box and needs no
// scrolling.
void TfdlgLibPms::focusField(int row, bool sourceField)
{
    if (row < 0 || row >= static_cast<int>(choices_.size()))
        return;
    QWidget* w = sourceField ? static_cast<QWidget*>(sources_[static_cast<std::size_t>(row)]) : choices_[static_cast<std::size_t>(row)];
    if (QScrollArea* s = scroll_; s && row > 0)
        s->ensureWidgetVisible(w);
    w->setFocus();
}

// Watches the fields for loss of focus. An editable combo box gives the focus to its inner line
// edit, which is why both objects are compared. Events during a running check, or while the dialog
// is hidden, go straight to the base class.
bool TfdlgLibPms::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && !busy_ && isVisible()) {
        busy_ = true;
        for (std::size_t i = 0; i < sel_.rows.size(); ++i) {
            QComboBox* c = choices_[i];
            if (o == c || o == c->lineEdit())
                sel_.leaveChoice(static_cast<int>(i), c->currentText());
            if (o == sources_[i] && !sel_.leaveSource(static_cast<int>(i), sources_[i]->text())) {
                QLineEdit* f = sources_[i];
                // The focus is still on its way to another widget during FocusOut, so the return
                // to the refused field waits for the event loop. With f as context the call is
                // dropped if the field is gone by then.
                QTimer::singleShot(0, f, [f] { f->setFocus(); });
            }
        }
        busy_ = false;
    }
    return QDialog::eventFilter(o, e);
}

void TfdlgLibPms::okClick()
{
    int row = -1;
    bool src = false;
    // Should the check open a message box, the field loses the focus, and without busy_
    // eventFilter would check the same entry again.
    busy_ = true;
    const bool ok = sel_.ok(choiceTexts(), sourceTexts(), &row, &src);
    busy_ = false;
    if (ok)
        accept();
    else
        focusField(row, src);
}

void TfdlgLibPms::verbindenClick()
{
    int row = -1;
    bool src = false;
    busy_ = true;
    const bool ok = sel_.verbinden(choiceTexts(), sourceTexts(), &row, &src);
    busy_ = false;
    // kMerged differs from Accepted, so a caller that saves on Accepted does not save a second
    // time.
    if (ok)
        done(kMerged);
    else
        focusField(row, src);
}

void TfdlgLibPms::reject()
{
    sel_.cancel();
    QDialog::reject();
}

} // namespace zeptor
