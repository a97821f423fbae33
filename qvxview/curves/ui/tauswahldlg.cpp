/*
 * Shows the state of a CurveChooserModel in four panels and feeds the user's input back into it.
 * Handlers pass an event to the model, and those whose outcome can change the form then call
 * sync(), which writes the whole state into the widgets. While sync() runs, syncing_ keeps the
 * signals and focus events it causes from reaching the model as input. The first showing lets the
 * model arrange itself, and closing goes through the model's FormCloseQuery, which can keep the
 * dialog open.
 */
#include "qvxview/curves/ui/tauswahldlg.h"

#include "common/help.h"
#include "qvxview/curves/graphmode.h"
#include "qvxview/curves/ui/modal.h"
#include "qvxview/curves/ui/tmainform.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace qvxview::ui {

namespace {

QWidget* panel(const char* name, QWidget* parent)
{
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    return p;
}

} // namespace

Tauswahldlg::Tauswahldlg(CurveStore& store, EvaluationSettings& settings, ChooserResults& results, QWidget* parent)
    : QDialog(parent), model_(store, settings, results)
{
    setObjectName(QStringLiteral("auswahldlg"));
    panel4_ = panel("Panel4", this);
    panel2_ = panel("Panel2", this);
    panel3_ = panel("Panel3", this);
    panel1_ = panel("Panel1", this);

    list_ = new QListWidget(panel4_);
    list_->setObjectName(QStringLiteral("ListBox1"));
    list_->setGeometry(8, 8, 200, 110);
    check3_ = new QCheckBox(QStringLiteral("Dieses Fenster nicht mehr anzeigen"), panel4_);
    check3_->setObjectName(QStringLiteral("CheckBox3"));
    check3_->setGeometry(8, 124, 300, 20);
    auto button = [this](const char* name, const QString& text, int y) {
        auto* b = new QPushButton(text, panel4_);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(220, y, 85, 27);
        return b;
    };
    ok_ = button("OKBtn", QStringLiteral("OK"), 8);
    ok_->setDefault(true);
    cancel_ = button("CancelBtn", QStringLiteral("Cancel"), 42);
    help_ = button("HelpBtn", QStringLiteral("Help"), 76);

    check1_ = new QCheckBox(QStringLiteral("Hanning - Fenster einsetzen"), panel2_);
    check1_->setObjectName(QStringLiteral("CheckBox1"));
    check1_->setGeometry(8, 6, 170, 20);
    check1_->setChecked(true);
    check2_ = new QCheckBox(QStringLiteral("Spektrum normieren"), panel2_);
    check2_->setObjectName(QStringLiteral("CheckBox2"));
    check2_->setGeometry(8, 30, 170, 20);
    check2_->setChecked(true);
    label2_ = new QLabel(QStringLiteral("Abtastzeit Ta :"), panel2_);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setGeometry(190, 6, 120, 18);
    edit2_ = new QLineEdit(QStringLiteral("0.1"), panel2_);
    edit2_->setObjectName(QStringLiteral("Edit2"));
    edit2_->setGeometry(190, 28, 115, 21);

    group_ = new QGroupBox(panel3_);
    group_->setObjectName(QStringLiteral("RadioGroup1"));
    group_->setGeometry(8, 4, 297, 86);
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(group_);
        r->setObjectName(QStringLiteral("Item%1").arg(i));
        // Qt's own exclusivity would not let the last checked button be cleared. With it off,
        // sync() can show any radioIndex, including one that matches no button.
        r->setAutoExclusive(false);
        r->setGeometry(10, 10 + 24 * i, 270, 22);
        radio_[static_cast<std::size_t>(i)] = r;
        // A click on the checked button would uncheck it, as the buttons are not exclusive; the
        // sync() at the end sets it again from the model's radioIndex.
        connect(r, &QRadioButton::clicked, this, [this, i] {
            if (syncing_)
                return;
            model_.RadioGroup1Click(i);
            if (model_.focus == CurveChooserModel::Field::Edit1)
                enterEdit1();
            sync();
        });
    }

    label1_ = new QLabel(panel1_);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(8, 12, 150, 18);
    edit1_ = new QLineEdit(panel1_);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setGeometry(160, 9, 150, 21);

    connect(list_, &QListWidget::itemSelectionChanged, this, &Tauswahldlg::listSelectionChanged);
    // textEdited comes from typing and not from setText(), so no syncing_ guard is needed. If the
    // model keeps a different text than the one typed, that text is written back, and the cursor
    // is put back because setText() moves it to the end.
    connect(edit1_, &QLineEdit::textEdited, this, [this](const QString& t) {
        model_.setEdit1Text(t);
        if (edit1_->text() != model_.edit1Text) {
            const int pos = edit1_->cursorPosition();
            edit1_->setText(model_.edit1Text);
            edit1_->setCursorPosition(pos);
        }
    });
    connect(edit2_, &QLineEdit::textEdited, this, [this](const QString& t) {
        model_.setEdit2Text(t);
        if (edit2_->text() != model_.edit2Text) {
            const int pos = edit2_->cursorPosition();
            edit2_->setText(model_.edit2Text);
            edit2_->setCursorPosition(pos);
        }
    });
    // Unlike textEdited, toggled also fires when sync() calls setChecked(), hence the guard here
    // and in the next two handlers.
    connect(check1_, &QCheckBox::toggled, this, [this](bool on) {
        if (!syncing_)
            model_.CheckBox1Click(on);
    });
    connect(check2_, &QCheckBox::toggled, this, [this](bool on) {
        if (!syncing_)
            model_.CheckBox2Click(on);
    });
    connect(check3_, &QCheckBox::toggled, this, [this](bool on) {
        if (!syncing_)
            model_.CheckBox3Click(on);
    });
    connect(ok_, &QPushButton::clicked, this, &Tauswahldlg::OKBtnClick);
    connect(cancel_, &QPushButton::clicked, this, &Tauswahldlg::reject);
    connect(help_, &QPushButton::clicked, this, [this] { ddc::helpContext(model_.HelpBtnClick()); });
    list_->installEventFilter(this);
    edit1_->installEventFilter(this);
    sync();
}

// Stacks the panels from the model's visibility and front panel. With a client height of 270 and
// Panel1 visible, Panel1 takes 230 to 270 and the middle panels get 270 - 150 - 40 = 80. If Panel4
// is in front, it grows over that middle part to max(150, 230) = 230.
void Tauswahldlg::layoutPanels()
{
    using Front = CurveChooserModel::Front;
    const int cw = width();
    const int ch = height();
    const int bottom = model_.panel1Visible ? kPanel1Height : 0;
    panel1_->setVisible(model_.panel1Visible);
    panel1_->setGeometry(0, ch - kPanel1Height, cw, kPanel1Height);
    const bool listInFront = model_.front == Front::Panel4;
    panel4_->setVisible(model_.panel4Visible);
    panel4_->setGeometry(0, 0, cw, listInFront ? std::max(kPanel4Height, ch - bottom) : kPanel4Height);
    const int middle = std::max(0, ch - kPanel4Height - bottom);
    panel2_->setGeometry(0, kPanel4Height, cw, middle);
    panel3_->setGeometry(0, kPanel4Height, cw, middle);
    panel2_->setVisible(model_.front == Front::Panel2);
    panel3_->setVisible(model_.front == Front::Panel3);
}

// Writes the model's state into the widgets. The flag must be set before the first change and
// cleared after the last, or the list and check boxes would report the form's own updates as user
// input.
void Tauswahldlg::sync()
{
    syncing_ = true;
    const CurveChooserModel& m = model_;
    setWindowTitle(m.caption);
    // The model's height is an outer height, so the frame is taken off. The size has to be set
    // before layoutPanels(), which reads width() and height().
    setFixedSize(kWidth - kFrameWidth, m.height - kFrameHeight);
    layoutPanels();

    // The mode comes before the selection is restored, because single selection would keep just
    // one of several rows.
    list_->setSelectionMode(m.multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    QStringList shown;
    for (int i = 0; i < list_->count(); ++i)
        shown << list_->item(i)->text();
    // The list is rebuilt only when the number of entries changes. Otherwise changed texts are
    // replaced in place, which keeps the items and with them the current row and the scroll
    // position.
    if (shown.size() != m.entries.size()) {
        list_->clear();
        list_->addItems(m.entries);
    } else {
        for (int i = 0; i < m.entries.size(); ++i)
            if (shown[i] != m.entries[i])
                list_->item(i)->setText(m.entries[i]);
    }
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setSelected(m.selection.contains(i));

    label1_->setText(m.label1);
    QPalette lp = label1_->palette();
    lp.setColor(QPalette::WindowText, m.label1Grey ? QColor(Qt::gray) : QColor(Qt::black));
    label1_->setPalette(lp);
    edit1_->setVisible(m.edit1Visible);
    edit1_->setEnabled(m.edit1Enabled);
    edit1_->setReadOnly(m.edit1ReadOnly);
    // Setting an equal text again would still move the cursor to the end.
    if (edit1_->text() != m.edit1Text)
        edit1_->setText(m.edit1Text);
    if (edit2_->text() != m.edit2Text)
        edit2_->setText(m.edit2Text);
    check1_->setChecked(m.hannChecked);
    check2_->setChecked(m.normaliseChecked);
    for (int i = 0; i < 3; ++i) {
        QRadioButton* r = radio_[static_cast<std::size_t>(i)];
        r->setText(m.radioItems[static_cast<std::size_t>(i)]);
        r->setChecked(i == m.radioIndex);
    }
    // The focus events caused here are ignored by eventFilter() while syncing_ is set. This is why
    // handlers that see the model ask for Edit1 call enterEdit1() themselves before sync().
    if (m.focus == CurveChooserModel::Field::Edit2) {
        edit2_->setFocus();
        edit2_->selectAll();
    } else if (m.focus == CurveChooserModel::Field::Edit1 && edit1_->isEnabled()) {
        edit1_->setFocus();
        edit1_->selectAll();
    }
    syncing_ = false;
}

void Tauswahldlg::FormActivate()
{
    // Later showings of the same dialog keep the model's state instead of starting over.
    if (activated_)
        return;
    activated_ = true;
    model_.FormActivate();
    sync();
}

void Tauswahldlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void Tauswahldlg::listSelectionChanged()
{
    if (syncing_)
        return;
    QList<int> rows;
    for (const QListWidgetItem* it : list_->selectedItems())
        rows << list_->row(it);
    // selectedItems() promises no row order, so rows picked as 4, then 1 are passed on as 1, 4.
    std::sort(rows.begin(), rows.end());
    // With nothing selected the list may still have a current row, so -1 is passed instead.
    model_.ListBox1Click(rows, rows.isEmpty() ? -1 : list_->currentRow());
    if (model_.focus == CurveChooserModel::Field::Edit1 && edit1_->isEnabled())
        enterEdit1();
    sync();
}

void Tauswahldlg::enterEdit1()
{
    // Giving the field the focus enters it at once, as the user's click would.
    inEdit1_ = true;
    model_.Edit1Enter();
}

// Ends an edit at most once, however many paths lead here: losing the focus, entering the list, OK
// or Cancel. The text reaches the model before Edit1Exit() works on it, and the focus request is
// dropped so that the next sync() does not pull the focus back into the field.
void Tauswahldlg::leaveEdit1()
{
    if (!inEdit1_)
        return;
    inEdit1_ = false;
    model_.setEdit1Text(edit1_->text());
    model_.Edit1Exit();
    model_.focus = CurveChooserModel::Field::None;
}

bool Tauswahldlg::eventFilter(QObject* watched, QEvent* e)
{
    if (!syncing_) {
        if (watched == list_ && e->type() == QEvent::FocusIn) {
            // The edit must be closed before the model hears that the list was entered; if the
            // field's FocusOut already did so, this call does nothing.
            leaveEdit1();
            model_.ListBox1Enter();
            sync();
        } else if (watched == edit1_ && e->type() == QEvent::FocusIn && !inEdit1_) {
            enterEdit1();
            sync();
        } else if (watched == edit1_ && e->type() == QEvent::FocusOut) {
            leaveEdit1();
        }
    }
    // The events are only observed, so the widgets still get them for their own focus handling.
    return QDialog::eventFilter(watched, e);
}

void Tauswahldlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        ddc::helpContext(model_.HelpBtnClick());
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Tauswahldlg::OKBtnClick()
{
    // Enter can press the default button while Edit1 still has the focus, so no FocusOut has ended
    // the edit yet.
    leaveEdit1();
    model_.setEdit1Text(edit1_->text());
    model_.setEdit2Text(edit2_->text());
    // When the model refuses, the dialog stays open and sync() shows whatever the model changed.
    if (model_.FormCloseQuery(true))
        accept();
    else
        sync();
}

// Escape and the window's close button also arrive here through QDialog, so they pass the same
// query as the Cancel button.
void Tauswahldlg::reject()
{
    leaveEdit1();
    model_.setEdit2Text(edit2_->text());
    if (model_.FormCloseQuery(false))
        QDialog::reject();
    else
        sync();
}

// QDialog's accept() and reject() both end in done(), which makes this the one place where
// FormClose() covers either result.
void Tauswahldlg::done(int r)
{
    model_.FormClose();
    QDialog::done(r);
}

bool runCurveChooser(TMainForm& main)
{
    Tauswahldlg dlg(main.store(), main.settings(), main.chooserResults(), &main);
    // Only the binary readout of "GetWert" offers to skip the dialog from now on.
    dlg.CheckBox3()->setVisible(main.store().current().GraphMode == kGraphModeReadout);
    return runModal(dlg) == QDialog::Accepted;
}

} // namespace qvxview::ui
