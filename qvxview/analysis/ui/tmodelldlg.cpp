/*
 * Lets the user choose a model type, an input and output signal and a step width, and leaves all
 * decisions to model_. A widget event calls the matching model method, after takeTexts() where
 * typed text matters, and sync() then writes the model's whole state back into the widgets. While
 * sync() runs, syncing_ mutes the signals it causes, which would otherwise re-enter the model. The
 * model is activated once, on the first show, and closed in done().
 */
#include "qvxview/analysis/ui/tmodelldlg.h"

#include "common/help.h"
#include "qvxview/analysis/ui/toptionsdlg.h"
#include "qvxview/curves/ui/modal.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>

namespace qvxview::ui {

namespace {

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

bool isListMove(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown;
}

} // namespace

Tmodelldlg::Tmodelldlg(ModelIdentification& id, QWidget* parent) : QDialog(parent), id_(id), model_(id)
{
    setObjectName(QStringLiteral("modelldlg"));
    setWindowTitle(kModelDialogCaption);

    notebook_ = new QTabWidget(this);
    notebook_->setObjectName(QStringLiteral("TabbedNotebook1"));
    // The pages start without a parent; addTab() below hands them to the notebook.
    auto* pPage = new QWidget;
    auto* iPage = new QWidget;
    auto* pLayout = new QVBoxLayout(pPage);
    auto* iLayout = new QVBoxLayout(iPage);
    // One group per page: each page keeps its own checked type.
    auto* pGroup = new QButtonGroup(this);
    auto* iGroup = new QButtonGroup(this);
    // The clicked signal comes from the user's clicks and not from setChecked(), so sync() can set
    // the buttons freely. The lambda copies the type, as the parameter b is gone by the time of a
    // click.
    auto makeButton = [&](const ModelTypeButton& b, QWidget* page) {
        QButtonGroup* group = page == pPage ? pGroup : iGroup;
        auto* r = new QRadioButton(QString::fromUtf8(b.caption), page);
        r->setObjectName(QString::fromLatin1(b.name));
        group->addButton(r, b.type);
        connect(r, &QRadioButton::clicked, this, [this, type = b.type] {
            if (!syncing_)
                model_.RadioButtonClick(type);
        });
        return r;
    };
    pLayout->addWidget(heading(QStringLiteral("1. Periodische Signale:"), pPage));
    pButtons_[0] = makeButton(kPTypeButtons[0], pPage);
    pLayout->addWidget(pButtons_[0]);
    pLayout->addWidget(heading(QStringLiteral("2. Aperiodische Signale:"), pPage));
    for (std::size_t i = 1; i < kPTypeButtons.size(); ++i) {
        pButtons_[i] = makeButton(kPTypeButtons[i], pPage);
        pLayout->addWidget(pButtons_[i]);
    }
    pLayout->addStretch(1);
    for (std::size_t i = 0; i < kITypeButtons.size(); ++i) {
        iButtons_[i] = makeButton(kITypeButtons[i], iPage);
        iLayout->addWidget(iButtons_[i]);
    }
    iLayout->addStretch(1);
    notebook_->addTab(pPage, QStringLiteral("P-Strecke"));
    notebook_->addTab(iPage, QStringLiteral("I-Strecke"));
    // Connected after both addTab() calls, because adding the first tab already reports a change
    // of page.
    connect(notebook_, &QTabWidget::currentChanged, this, [this](int index) {
        if (syncing_)
            return;
        model_.TabbedNotebook1Change(index == 1 ? ModelDialogModel::Page::I : ModelDialogModel::Page::P);
        sync();
    });

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    // A list "click" is a new current entry, by mouse or keys, and a click on the current entry.
    // A current entry set by the view itself (on taking the focus) is no click.
    list_->viewport()->installEventFilter(this);
    // Mouse events arrive at the viewport and key events at the list itself, so both need the
    // filter.
    list_->installEventFilter(this);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!syncing_ && row >= 0 && (pressing_ || keying_))
            listClick(row);
    });
    // Handles only a click on the entry that was current before the press, for which
    // currentRowChanged stays silent. With row 2 current, a click on row 4 is reported by the row
    // change, and this handler skips it since 4 is not 2.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (list_->row(item) == rowAtPress_)
            listClick(rowAtPress_);
    });
    edit2_ = new QLineEdit(this);
    edit2_->setObjectName(QStringLiteral("Edit2"));
    edit2_->installEventFilter(this);
    // setText() does not emit textEdited, so the write-back in sync() cannot start this handler
    // again.
    connect(edit2_, &QLineEdit::textEdited, this, [this](const QString& t) {
        model_.Edit2Changed(t);
        sync();
    });
    edit3_ = new QLineEdit(this);
    edit3_->setObjectName(QStringLiteral("Edit3"));
    edit3_->setReadOnly(true);
    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->installEventFilter(this);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    options_ = new QPushButton(QStringLiteral("Optionen"), this);
    options_->setObjectName(QStringLiteral("BitBtn1"));
    options_->setAutoDefault(false);
    help_ = new QPushButton(QStringLiteral("Help"), this);
    help_->setObjectName(QStringLiteral("HelpBtn"));
    help_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &Tmodelldlg::OKBtnClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(options_, &QPushButton::clicked, this, &Tmodelldlg::BitBtn1Click);
    connect(help_, &QPushButton::clicked, this, [] { ddc::helpContext(kModelDialogHelpContext); });

    auto* chosen = new QVBoxLayout;
    chosen->addWidget(new QLabel(QStringLiteral("Eingangssignal : "), this));
    chosen->addWidget(edit2_);
    chosen->addSpacing(12);
    chosen->addWidget(new QLabel(QStringLiteral("Ausgangssignal : "), this));
    chosen->addWidget(edit3_);
    chosen->addStretch(1);
    auto* signalGrid = new QGridLayout;
    signalGrid->addWidget(new QLabel(QStringLiteral("Verfügbare Signale :"), this), 0, 0);
    signalGrid->addWidget(list_, 1, 0);
    signalGrid->addLayout(chosen, 1, 1);
    list_->setMinimumHeight(140);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {ok_, cancel_, options_, help_})
        buttons->addWidget(b);
    auto* all = new QVBoxLayout(this);
    all->addWidget(notebook_);
    all->addLayout(signalGrid);
    all->addWidget(new QLabel(QStringLiteral("Bitte Simulationsschrittweite in sec angeben :"), this));
    all->addWidget(edit1_);
    all->addLayout(buttons);

    // Tab runs along list, input, output, step, OK, Cancel.
    setTabOrder(list_, edit2_);
    setTabOrder(edit2_, edit3_);
    setTabOrder(edit3_, edit1_);
    setTabOrder(edit1_, ok_);
    setTabOrder(ok_, cancel_);
    setTabOrder(cancel_, options_);
    setTabOrder(options_, help_);
}

// Each button array runs parallel to its type table, so the index found in one is valid in the
// other. A type in neither table gives nullptr.
QRadioButton* Tmodelldlg::typeButton(int type) const
{
    for (std::size_t i = 0; i < kPTypeButtons.size(); ++i)
        if (kPTypeButtons[i].type == type)
            return pButtons_[i];
    for (std::size_t i = 0; i < kITypeButtons.size(); ++i)
        if (kITypeButtons[i].type == type)
            return iButtons_[i];
    return nullptr;
}

// The typed texts must be in the model first, because the sync() at the end writes the model's
// texts over the fields.
void Tmodelldlg::listClick(int row)
{
    takeTexts();
    model_.ListBox1Click(row);
    sync();
}

// No change signal of Edit1 is connected, so its text reaches the model only through this call.
void Tmodelldlg::takeTexts()
{
    model_.edit1Text = edit1_->text();
    model_.edit2Text = edit2_->text();
}

void Tmodelldlg::sync()
{
    syncing_ = true;
    const ModelDialogModel& m = model_;
    notebook_->setCurrentIndex(m.page == ModelDialogModel::Page::I ? 1 : 0);
    // In an exclusive group, setChecked(false) cannot clear the checked button; the mark moves
    // when the matching button is set to true.
    for (std::size_t i = 0; i < pButtons_.size(); ++i)
        pButtons_[i]->setChecked(kPTypeButtons[i].type == m.checkedP);
    for (std::size_t i = 0; i < iButtons_.size(); ++i) {
        iButtons_[i]->setChecked(kITypeButtons[i].type == m.checkedI);
        iButtons_[i]->setEnabled(m.iTypesEnabled);
    }
    ok_->setEnabled(m.okEnabled);
    QStringList shownItems;
    for (int i = 0; i < list_->count(); ++i)
        shownItems << list_->item(i)->text();
    // The list is rebuilt only when its entries differ, which keeps the items and the scroll
    // position through the many calls that change nothing here.
    if (shownItems != m.list) {
        list_->clear();
        list_->addItems(m.list);
    }
    list_->setCurrentRow(m.listIndex);
    if (edit1_->text() != m.edit1Text)
        edit1_->setText(m.edit1Text);
    // setText() moves the cursor to the end. Without the comparison, typing in the middle of the
    // input name would throw the cursor to the end after each character.
    if (edit2_->text() != m.edit2Text)
        edit2_->setText(m.edit2Text);
    if (edit3_->text() != m.edit3Text)
        edit3_->setText(m.edit3Text);
    using Field = ModelDialogModel::Field;
    // The focus moves while syncing_ is still set, so a current entry the list picks on taking the
    // focus does not count as a choice.
    switch (m.focus) {
    case Field::List:
        list_->setFocus();
        break;
    case Field::Edit1:
        edit1_->setFocus();
        edit1_->selectAll();
        break;
    case Field::Edit2:
        edit2_->setFocus();
        break;
    case Field::Edit3:
        edit3_->setFocus();
        break;
    case Field::None:
        break;
    }
    // The focus wish is good for one call; left in place, every later sync() would pull the focus
    // back to that field.
    model_.focus = Field::None;
    syncing_ = false;
}

// The window can be shown more than once, and a second activation would start the model again over
// the user's entries.
void Tmodelldlg::FormActivate()
{
    if (activated_)
        return;
    activated_ = true;
    model_.FormActivate();
    sync();
}

void Tmodelldlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

bool Tmodelldlg::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == list_->viewport() && e->type() == QEvent::MouseButtonPress) {
        // The filter runs before the list handles the press, so this is still the old current row.
        // The flag stays set until the button is released, so rows reached by dragging count as
        // clicks too.
        rowAtPress_ = list_->currentRow();
        pressing_ = true;
    } else if (watched == list_->viewport() && e->type() == QEvent::MouseButtonRelease) {
        pressing_ = false;
    } else if (watched == list_ && e->type() == QEvent::KeyPress && !keying_ && isListMove(static_cast<QKeyEvent*>(e)->key())) {
        // The list moves now, so that a new current entry knows it came from a key.
        keying_ = true;
        // event() is protected in the list class but public in QObject, hence the cast; the
        // virtual call still reaches the list. Calling it directly also goes past the event
        // filters, so this branch is not entered again.
        static_cast<QObject*>(list_)->event(e);
        keying_ = false;
        return true;
    } else if (watched == edit2_ && e->type() == QEvent::MouseButtonPress) {
        model_.Edit2Click();
    } else if (watched == edit2_ && e->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(e)->text();
        // Keys without a single character, such as the arrows, go straight to the field. Backspace
        // is shown to the model but then falls through, and the field does the deleting itself.
        if (text.size() == 1 && (text[0].isPrint() || text[0] == QChar(8))) {
            model_.edit2Text = edit2_->text();
            // The model may answer with another character and may also change the text, so the
            // field is brought into line before the character goes in.
            const QChar c = model_.Edit2KeyPress(text[0]);
            if (edit2_->text() != model_.edit2Text)
                edit2_->setText(model_.edit2Text);
            if (c.isPrint()) {
                edit2_->insert(QString(c));
                model_.Edit2Changed(edit2_->text());
                sync();
                // The character is already in the field; letting the event through would add the
                // typed one as well.
                return true;
            }
        }
    } else if (watched == edit1_ && e->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(e)->text();
        if (text.size() == 1 && text[0] == QLatin1Char(',')) {
            // A typed comma is replaced by whatever the model returns for it, inserted at the
            // cursor; other keys are left to the field.
            edit1_->insert(QString(ModelDialogModel::Edit1KeyPress(text[0])));
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void Tmodelldlg::OKBtnClick()
{
    takeTexts();
    // When the model refuses, the dialog stays open and sync() shows the state and focus it asks
    // for. When it agrees, accept() leads on to done().
    if (model_.OKBtnClick())
        accept();
    else
        sync();
}

void Tmodelldlg::BitBtn1Click()
{
    {
        // The inner block destroys the options dialog before the models are worked out anew. Its
        // result is not looked at, so the refresh also follows a cancel.
        Toptionsdlg dlg(id_.settings, this);
        runModal(dlg);
    }
    model_.AktModelleMoegl();
    sync();
}

// OK and Cancel both pass here, so the model receives the last typed texts before FormClose(),
// even when the dialog is cancelled.
void Tmodelldlg::done(int r)
{
    takeTexts();
    model_.FormClose();
    QDialog::done(r);
}

} // namespace qvxview::ui
