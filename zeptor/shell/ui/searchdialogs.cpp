/*
 * Builds the find, replace and directory search windows in code and links their widgets to signals
 * or methods. The find and replace dialogs do no searching: they hold texts and options and emit
 * signals on which the receiver reads them back. The directory search does its own work, filling
 * two lists in step from searchDirectory() and opening the chosen hit through the EditorHost. Find
 * and replace are only hidden when dismissed and so keep their input, whereas the directory window
 * is destroyed on closing and built again by open().
 */
#include "zeptor/shell/ui/searchdialogs.h"

#include "common/dialogs.h"
#include "common/help.h"
#include "zeptor/editor/dirsearch.h"
#include "zeptor/shell/ui/teditform.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/shell/ui/tsmemo.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace zeptor {

// --- Find ---------------------------------------------------------------------------------------

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Suchen"));
    // Modeless, so the user can go on working in the editor while the dialog stays up.
    setModal(false);
    auto* h = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    auto* l = new QLabel(QStringLiteral("Suchen &nach:"), this);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("FindText"));
    // The buddy link makes the label's mnemonic, Alt+N, move the focus to the text field.
    l->setBuddy(text_);
    row->addWidget(l);
    row->addWidget(text_, 1);
    left->addLayout(row);
    auto* opts = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    whole_ = new QCheckBox(QStringLiteral("Nur &ganzes Wort suchen"), this);
    case_ = new QCheckBox(QStringLiteral("&Groß-/Kleinschreibung"), this);
    checks->addWidget(whole_);
    checks->addWidget(case_);
    opts->addLayout(checks);
    auto* dir = new QGroupBox(QStringLiteral("Richtung"), this);
    auto* dl = new QHBoxLayout(dir);
    up_ = new QRadioButton(QStringLiteral("Nach &oben"), dir);
    down_ = new QRadioButton(QStringLiteral("Nach &unten"), dir);
    // Both radio buttons share the group box as parent, which makes them exclude each other. One
    // is checked from the start, so a direction is always given.
    down_->setChecked(true);
    dl->addWidget(up_);
    dl->addWidget(down_);
    opts->addWidget(dir);
    left->addLayout(opts);
    h->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    next_ = new QPushButton(QStringLiteral("&Weitersuchen"), this);
    // As the default button it also answers Enter in the text field.
    next_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    buttons->addWidget(next_);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    h->addLayout(buttons);
    // Connects signal to signal. The receiver has to fetch findText() and options() itself, as
    // findNext carries no data.
    connect(next_, &QPushButton::clicked, this, &TFindDialog::findNext);
    // Hiding keeps the object with its text and options for the next time it is shown.
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

QString TFindDialog::findText() const { return text_->text(); }
void TFindDialog::setFindText(const QString& t) { text_->setText(t); }

SearchOptions TFindDialog::options() const
{
    // The values are positional: down, matchCase, wholeWord. A reordering of SearchOptions would
    // silently swap them, since all three are bool.
    return {down_->isChecked(), case_->isChecked(), whole_->isChecked()};
}

// Checks the wanted direction instead of unchecking the other one: in an exclusive group the
// checked button cannot be unchecked directly, but it gives way when its partner is checked.
void TFindDialog::setOptions(const SearchOptions& o)
{
    (o.down ? down_ : up_)->setChecked(true);
    case_->setChecked(o.matchCase);
    whole_->setChecked(o.wholeWord);
}

// --- Replace ------------------------------------------------------------------------------------

TReplaceDialog::TReplaceDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReplaceDialog"));
    setWindowTitle(QStringLiteral("Ersetzen"));
    setModal(false);
    auto* h = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* form = new QFormLayout;
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("FindText"));
    with_ = new QLineEdit(this);
    with_->setObjectName(QStringLiteral("ReplaceText"));
    form->addRow(QStringLiteral("Suchen &nach:"), text_);
    form->addRow(QStringLiteral("&Ersetzen durch:"), with_);
    left->addLayout(form);
    whole_ = new QCheckBox(QStringLiteral("Nur &ganzes Wort suchen"), this);
    case_ = new QCheckBox(QStringLiteral("&Groß-/Kleinschreibung"), this);
    left->addWidget(whole_);
    left->addWidget(case_);
    h->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    next_ = new QPushButton(QStringLiteral("&Weitersuchen"), this);
    next_->setDefault(true);
    replace_ = new QPushButton(QStringLiteral("&Ersetzen"), this);
    all_ = new QPushButton(QStringLiteral("&Alle ersetzen"), this);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    for (QPushButton* b : {next_, replace_, all_, cancel})
        buttons->addWidget(b);
    buttons->addStretch(1);
    h->addLayout(buttons);
    connect(next_, &QPushButton::clicked, this, &TReplaceDialog::findNext);
    // The two lambdas tell single from full replacement by the argument. A direct connection would
    // pass on the bool of clicked(), which is false for a button that is not checkable, and "Alle
    // ersetzen" would then arrive as a single replacement.
    connect(replace_, &QPushButton::clicked, this, [this] { emit replace(false); });
    connect(all_, &QPushButton::clicked, this, [this] { emit replace(true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

QString TReplaceDialog::findText() const { return text_->text(); }
QString TReplaceDialog::replaceText() const { return with_->text(); }

void TReplaceDialog::setTexts(const QString& find, const QString& replace)
{
    text_->setText(find);
    with_->setText(replace);
}

SearchOptions TReplaceDialog::options() const
{
    // The first value, down, is fixed to true because this dialog has no direction buttons.
    return {true, case_->isChecked(), whole_->isChecked()};
}

// Takes over two of the three options. A search set to go upwards in o.down has no effect here.
void TReplaceDialog::setOptions(const SearchOptions& o)
{
    case_->setChecked(o.matchCase);
    whole_->setChecked(o.wholeWord);
}

// --- Directory search ---------------------------------------------------------------------------

TfdlgSearchInDir::TfdlgSearchInDir(EditorHost& host, QWidget* parent) : QDialog(parent, Qt::Tool), host_(host)
{
    // open() finds a living window by this name, so both strings have to stay the same.
    setObjectName(QStringLiteral("fdlgSearchInDir"));
    setWindowTitle(QStringLiteral("Verzeichnis durchsuchen ..."));
    // Closing deletes the window, and with it the hits. It therefore has to be created with new,
    // as open() does.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* v = new QVBoxLayout(this);
    lblVerz_ = new QLabel(dirSearchLabel(host.main().globals().CurrentDir), this);
    lblVerz_->setObjectName(QStringLiteral("lblVerz"));
    v->addWidget(lblVerz_);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Zu findender Text:"), this));
    // The preset is one blank, not an empty text. Pressing "Suchen" straight away therefore passes
    // the empty check in search() and looks for a blank.
    edtFindText_ = new QLineEdit(QStringLiteral(" "), this);
    edtFindText_->setObjectName(QStringLiteral("edtFindText"));
    // Needed for eventFilter() to see the focus changes of the field.
    edtFindText_->installEventFilter(this);
    row->addWidget(edtFindText_, 1);
    spbFileOpen_ = new QToolButton(this);
    spbFileOpen_->setObjectName(QStringLiteral("spbFileOpen"));
    spbFileOpen_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    spbFileOpen_->setToolTip(QStringLiteral("Datei öffnen"));
    row->addWidget(spbFileOpen_);
    v->addLayout(row);
    auto* lists = new QHBoxLayout;
    auto* l1 = new QVBoxLayout;
    l1->addWidget(new QLabel(QStringLiteral("Dateiname:"), this));
    lbxDateiname_ = new QListWidget(this);
    lbxDateiname_->setObjectName(QStringLiteral("lbxDateiname"));
    l1->addWidget(lbxDateiname_);
    auto* l2 = new QVBoxLayout;
    l2->addWidget(new QLabel(QStringLiteral("Quell-Text:"), this));
    lbxQuellText_ = new QListWidget(this);
    lbxQuellText_->setObjectName(QStringLiteral("lbxQuellText"));
    l2->addWidget(lbxQuellText_);
    lists->addLayout(l1, 1);
    lists->addLayout(l2, 2);
    v->addLayout(lists, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    search_ = new QPushButton(QStringLiteral("Suchen"), this);
    search_->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    auto* help = new QPushButton(QStringLiteral("Hilfe"), this);
    buttons->addWidget(search_);
    buttons->addWidget(close);
    buttons->addWidget(help);
    v->addLayout(buttons);
    resize(620, 360);

    connect(search_, &QPushButton::clicked, this, &TfdlgSearchInDir::search);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(help, &QPushButton::clicked, this, [] { ddc::helpContents(); });
    connect(spbFileOpen_, &QToolButton::clicked, this, &TfdlgSearchInDir::openHit);
    // The clicked item is not passed on, because openHit() works from the current row, the same
    // way as for the tool button.
    connect(lbxDateiname_, &QListWidget::itemDoubleClicked, this, [this] { openHit(); });
    // This handler and the next keep the lists on the same row. Choosing row 3 here sets row 3 in
    // the source list, whose own signal then finds this list already at 3 and stops, so the two do
    // not call each other endlessly.
    connect(lbxDateiname_, &QListWidget::currentRowChanged, this, [this](int r) {
        if (lbxQuellText_->currentRow() != r)
            lbxQuellText_->setCurrentRow(r);
    });
    connect(lbxQuellText_, &QListWidget::currentRowChanged, this, [this](int r) {
        if (lbxDateiname_->currentRow() != r)
            lbxDateiname_->setCurrentRow(r);
    });
}

// Keeps one window per main window: it is looked up among the children of host.main() and built
// only when none is found. The main window becomes its parent and deletes it at the latest with
// itself.
TfdlgSearchInDir* TfdlgSearchInDir::open(EditorHost& host)
{
    auto* d = host.main().findChild<TfdlgSearchInDir*>(QStringLiteral("fdlgSearchInDir"));
    if (!d)
        d = new TfdlgSearchInDir(host, &host.main());
    d->show();
    d->raise();
    d->activateWindow();
    d->edtFindText_->setFocus(Qt::OtherFocusReason);
    return d;
}

// The delayed call has the field as its context object, so it is dropped if the window is deleted
// before the event loop gets to it.
bool TfdlgSearchInDir::eventFilter(QObject* o, QEvent* e)
{
    // The search text is selected whenever the field gets the focus, however it gets it, so
    // typing replaces the preset blank or the last text. After the event: a mouse click places
    // the cursor first.
    if (o == edtFindText_ && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, edtFindText_, [edit = edtFindText_] { edit->selectAll(); });
    // The event is passed on in every case. The filter only watches and must not keep the focus
    // event from the field.
    return QDialog::eventFilter(o, e);
}

void TfdlgSearchInDir::search()
{
    const QString text = edtFindText_->text();
    // Leaves before the lists are cleared, so an empty text keeps the hits of the last search.
    if (text.isEmpty())
        return;
    lbxDateiname_->clear();
    lbxQuellText_->clear();
    // The directory is read anew for each search and kept in a local, so the message below names
    // the same one that was searched.
    const QString dir = host_.main().globals().CurrentDir;
    // Override cursors form a stack, so this call needs exactly one matching restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DirSearchResult r = searchDirectory(dir, text);
    // Each hit adds one row to both lists. Row n thus means the same hit on both sides, which the
    // row coupling in the constructor relies on.
    for (const DirSearchHit& h : r.hits) {
        lbxDateiname_->addItem(h.entry());
        lbxQuellText_->addItem(h.text);
    }
    // Restored before the messages, which would otherwise appear with the wait cursor.
    QApplication::restoreOverrideCursor();
    // A directory without files to search gets its own message. Files without a match just leave
    // the lists empty.
    if (r.noFiles)
        ddc::showMessage(noDdtFilesText(dir));
    for (const QString& f : r.unreadable)
        ddc::showMessage(QStringLiteral("Die Datei \"") + f + QStringLiteral("\" kann nicht gelesen werden."), ddc::MsgIcon::Error);
}

void TfdlgSearchInDir::openHit()
{
    // Null when the list is empty or no row is current.
    const QListWidgetItem* item = lbxDateiname_->currentItem();
    if (!item)
        return;
    QString name;
    int line = 0;
    // The file name and line are not stored with the item but taken back out of its text. The
    // format of entry() and this parser therefore have to change together.
    if (!parseDirSearchEntry(item->text(), name, line))
        return;
    // The two parts are joined without a separator, so CurrentDir has to end with one. When no
    // form comes back, nothing more happens.
    if (TEditForm* e = host_.showFile(host_.main().globals().CurrentDir + name)) {
        e->memo()->setCurrentLine(line);
        // Puts the keyboard into the editor, so the user can type at the hit straight away.
        e->memo()->setFocus();
    }
}

} // namespace zeptor
