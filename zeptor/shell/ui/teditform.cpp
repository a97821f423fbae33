/*
 * Builds the MDI source editor: a form around a text memo with its own actions, menus, tool bar
 * and status line, and the host that ties these forms to the main window. User commands start in
 * the named actions, work on the memo through its document or cursor, and come back to
 * refreshMenus and the status fields. The host keeps the list of open editors and lends the menus
 * and tool bar of the active one to the main window, taking them back before another becomes
 * active. Saving runs from Save or SaveAs through writeFile, which also updates the shell's
 * globals. A form must be built with status fields first and actions before menus, and its
 * destructor must report to the host while its menus still exist.
 */
#include "zeptor/shell/ui/teditform.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/help.h"
#include "common/paths.h"
#include "zeptor/editor/sourcetext.h"
#include "zeptor/shell/ui/searchdialogs.h"
#include "zeptor/shell/ui/shelldialogs.h"
#include "zeptor/shell/ui/tfrmtree.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/shell/ui/tsmemo.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTextBlock>
#include <QToolBar>

#include <algorithm>

namespace zeptor {

namespace {

// Stands in for the file name in save questions while an editor has no file; it is never stored as
// a path.
const QString kNoname = QStringLiteral("NONAME");

/// The memo as the search commands see it: its text is read once per command and kept in step
/// with the replacements.
class MemoTarget : public SearchTarget {
public:
    // Build a new target for each command: the copy follows replaceSelection only, so typing
    // between two commands would leave an older object with outdated text.
    explicit MemoTarget(TSMemo* memo) : m_(memo), text_(memo->rawText()) {}
    const QString& text() const override { return text_; }
    int selStart() const override { return m_->selStart(); }
    int selLength() const override { return m_->selLength(); }
    void select(int start, int length) override { m_->select(start, length); }
    void replaceSelection(const QString& t) override
    {
        // Start and length are taken before insertText, because the insertion collapses the
        // selection. The same range is then replaced in the copy: with 4 to 7 selected and "ab"
        // inserted, text_.replace(4, 3, "ab") keeps both texts equal, so later match positions
        // still fit the memo.
        QTextCursor c = m_->textCursor();
        const int s = c.selectionStart();
        const int l = c.selectionEnd() - s;
        c.insertText(t);
        m_->setTextCursor(c);
        text_.replace(s, l, t);
    }
    void beginBatch() override
    {
        // The cursor is kept as a member because the edit block must be ended on the document it
        // was begun on. All replacements in between become one undo step.
        batch_ = m_->textCursor();
        batch_.beginEditBlock();
    }
    void endBatch() override { batch_.endEditBlock(); }

private:
    TSMemo* m_;
    QString text_;
    QTextCursor batch_;
};

QIcon icon(QStyle::StandardPixmap p)
{
    return QApplication::style()->standardIcon(p);
}

} // namespace

// =================================================================================================
// TEditForm
// =================================================================================================

TEditForm::TEditForm(EditorHost& host, QWidget* AnExternalPanel) : host_(host), ExternalPanel(AnExternalPanel)
{
    setObjectName(QStringLiteral("EditForm"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    smoText1 = new TSMemo(this);
    v->addWidget(smoText1, 1);
    // The build order matters: buildStatus creates the fields written further down, and the menus
    // and the tool bar look up their actions by name, so buildActions has to come before both.
    buildStatus();
    v->addWidget(pnlStatus_);
    buildActions();
    buildMenus();
    buildToolBar();

    smoText1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(smoText1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        refreshMenus();
        popup_->exec(smoText1->viewport()->mapToGlobal(p));
    });
    // A key press only updates the position display. The limit check waits for the release, since
    // checkCaret can open a message and move the caret.
    connect(smoText1, &TSMemo::keyPressed, this,
            [this] { edtPos_->setText(caretPositionText(smoText1->CurrentLine(), smoText1->CurrentPosition())); });
    connect(smoText1, &TSMemo::keyReleased, this, [this](int) { checkCaret(); });
    connect(smoText1, &TSMemo::mouseReleased, this, [this] {
        checkCaret();
        refreshMenus();
    });
    connect(smoText1, &TSMemo::helpRequested, this, &TEditForm::showHelpAtCaret);
    connect(smoText1, &TSMemo::indentRequested, this,
            [this](bool outdent) { applyLineOp(outdent ? LineOp::Outdent : LineOp::Indent); });
    // The signal comes only when the modified state flips, so the first status text is set by hand
    // at the end of this constructor.
    connect(smoText1->document(), &QTextDocument::modificationChanged, this, &TEditForm::setStatusChanged);
    connect(smoText1, &QPlainTextEdit::copyAvailable, this, [this] { refreshMenus(); });
    connect(smoText1, &QPlainTextEdit::undoAvailable, this, [this] { refreshMenus(); });
    edtPos_->setText(newEditorPositionText());
    setStatusChanged(false);
    refreshMenus();
}

TEditForm::~TEditForm()
{
    // The tree reports its end to this editor; it goes first, while the editor is whole.
    if (tree_) {
        // openTree connected a handler to the tree's end that calls refreshMenus; cut here, it
        // cannot run in the middle of this destructor.
        disconnect(tree_.data(), nullptr, this, nullptr);
        delete tree_.data();
    }
    // Nothing the memo reports while it goes may reach this half-destroyed window.
    smoText1->document()->disconnect(this);
    smoText1->disconnect(this);
    // Must run while the menus and the tool bar still exist: for the active editor the host
    // unmerges the menus and gives the tool bar back to this form.
    host_.editorGone(this);
    // The tool bar may be lent to the main window's panel.
    delete tbrEditwin_.data();
}

TEditForm* TEditForm::of(QMdiSubWindow* window)
{
    // Gives null for a null window and for a window that holds some other widget, so callers can
    // pass whatever window is active.
    return window ? qobject_cast<TEditForm*>(window->widget()) : nullptr;
}

QMdiSubWindow* TEditForm::subWindow() const
{
    // Null until addSubWindow has made the MDI window the parent of this form; callers have to
    // test the result.
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

QToolBar* TEditForm::tbrEditwin() const { return tbrEditwin_.data(); }
TFindDialog* TEditForm::findDialog() const { return find_.data(); }
TReplaceDialog* TEditForm::replaceDialog() const { return replace_.data(); }
TfrmTree* TEditForm::tree() const { return tree_.data(); }

// --- Building -----------------------------------------------------------------------------------

QAction* TEditForm::makeAction(const QString& name, const QString& caption, const QKeySequence& key)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    // The name is the key by which menus, tool bar and refreshMenus find the action. It has to be
    // unique, as a second insert under the same name would replace the first entry.
    actions_.insert(name, a);
    return a;
}

void TEditForm::buildActions()
{
    TfrmZeptor& main = host_.main();
    // With the form as context object, each connection ends together with the editor.
    auto on = [this](QAction* a, auto f) { connect(a, &QAction::triggered, this, f); };

    on(makeAction("Neu", QStringLiteral("&Neu"), QKeySequence(Qt::CTRL | Qt::Key_N)), [&main] { main.NewChild(); });
    on(makeAction("Oeffnen", QStringLiteral("Ö&ffnen..."), QKeySequence(Qt::CTRL | Qt::Key_O)), [&main] { main.OpenChild(); });
    on(makeAction("Speichern", QStringLiteral("&Speichern"), QKeySequence(Qt::CTRL | Qt::Key_S)), [this] { Save(); });
    on(makeAction("SpeichernUnter", QStringLiteral("Speichern &unter...")), [this] { SaveAs(); });
    on(makeAction("Schliessen", QStringLiteral("S&chließen"), QKeySequence(Qt::CTRL | Qt::Key_Q)), [this] {
        // Closing goes through the MDI window, which in turn closes this form and so reaches
        // closeEvent with its save question.
        if (QMdiSubWindow* w = subWindow())
            w->close();
    });
    on(makeAction("AlleSchliessen", QStringLiteral("Alle schließen")), [this] { host_.closeAll(); });
    on(makeAction("Drucken", QStringLiteral("&Drucken...")), [this] { Print(); });
    on(makeAction("Beenden", QStringLiteral("&Beenden")), [&main] { main.runHandler(QStringLiteral("Beenden1Click")); });

    on(makeAction("Rueckgaengig", QStringLiteral("&Rückgängig"), QKeySequence(Qt::CTRL | Qt::Key_Z)), [this] { smoText1->undo(); });
    on(makeAction("Ausschneiden", QStringLiteral("&Ausschneiden"), QKeySequence(Qt::CTRL | Qt::Key_X)), [this] { smoText1->cut(); });
    on(makeAction("Kopieren", QStringLiteral("&Kopieren"), QKeySequence(Qt::CTRL | Qt::Key_C)), [this] { smoText1->copy(); });
    on(makeAction("Einfuegen", QStringLiteral("&Einfügen"), QKeySequence(Qt::CTRL | Qt::Key_V)), [this] { smoText1->paste(); });
    on(makeAction("Loeschen", QStringLiteral("&Löschen")), [this] {
        // Removing text through a cursor bypasses the widget's read-only mode, so the flag has to
        // be tested here.
        if (!readOnly_)
            smoText1->textCursor().removeSelectedText();
    });
    on(makeAction("AllesAuswaehlen", QStringLiteral("Alles Aus&wählen"), QKeySequence(Qt::CTRL | Qt::Key_A)),
       [this] { smoText1->selectAll(); });
    on(makeAction("Suchen", QStringLiteral("&Suchen..."), QKeySequence(Qt::CTRL | Qt::Key_F)), [this] { showFind(); });
    QAction* next = makeAction("Weitersuchen", QStringLiteral("&Weitersuchen"), QKeySequence(Qt::Key_F3));
    // Stays disabled until showFind has opened the search dialog for the first time.
    next->setEnabled(false);
    on(next, [this] { findNext(); });
    on(makeAction("Ersetzen", QStringLiteral("Erse&tzen...")), [this] { showReplace(); });
    on(makeAction("GlobalSuchen", QStringLiteral("&Global suchen ..."), QKeySequence(Qt::CTRL | Qt::Key_G)),
       [this] { openSearchInDir(); });

    align_ = new QActionGroup(this);
    align_->setExclusive(true);
    const std::pair<const char*, Qt::Alignment> aligns[] = {{"Links", Qt::AlignLeft}, {"Rechts", Qt::AlignRight}, {"Zentriert", Qt::AlignHCenter}};
    const QString alignCaptions[] = {QStringLiteral("&Links"), QStringLiteral("&Rechts"), QStringLiteral("&Zentriert")};
    for (int i = 0; i < 3; ++i) {
        QAction* a = makeAction(QString::fromLatin1(aligns[i].first), alignCaptions[i]);
        a->setCheckable(true);
        // The first entry, left, starts checked, and the exclusive group keeps one of the three
        // checked from then on.
        a->setChecked(i == 0);
        align_->addAction(a);
        const Qt::Alignment al = aligns[i].second;
        // The alignment is a layout option of the whole document. It changes the display, not the
        // characters that writeFile saves.
        on(a, [this, al] {
            QTextOption o = smoText1->document()->defaultTextOption();
            o.setAlignment(al);
            smoText1->document()->setDefaultTextOption(o);
        });
    }
    on(makeAction("Schriftart", QStringLiteral("&Schriftart")), [this] {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, smoText1->font(), this);
        if (ok)
            smoText1->setFont(f);
    });
    on(makeAction("EinzugVergroessern", QStringLiteral("Einzug vergrößern"), QKeySequence(Qt::ALT | Qt::Key_Right)),
       [this] { applyLineOp(LineOp::Indent); });
    on(makeAction("EinzugVerkleinern", QStringLiteral("Einzug verkleinern"), QKeySequence(Qt::ALT | Qt::Key_Left)),
       [this] { applyLineOp(LineOp::Outdent); });
    on(makeAction("Auskommentieren", QStringLiteral("Auskommentieren")), [this] { applyLineOp(LineOp::CommentOut); });
    on(makeAction("Einkommentieren", QStringLiteral("Einkommentieren")), [this] { applyLineOp(LineOp::Uncomment); });

    // The second argument decides whether changed editors are saved first: not for the file
    // command, but for the simulation and the three master-slave commands.
    on(makeAction("RunFile", QStringLiteral("&File")), [this] { runCommand(QStringLiteral("File1Click"), false); });
    QAction* sim = makeAction("Simulation", QStringLiteral("&Simulation"), QKeySequence(Qt::Key_F7));
    sim->setToolTip(QStringLiteral("Simulation"));
    on(sim, [this] { runCommand(QStringLiteral("Translator1Click"), true); });
    on(makeAction("Zustand", QStringLiteral("Zustand")), [this] { runCommand(QStringLiteral("Zustand1Click"), true); });
    on(makeAction("Visualisierung", QStringLiteral("Visualisierung"), QKeySequence(Qt::Key_F6)),
       [this] { runCommand(QStringLiteral("Visualisierung1Click"), true); });
    on(makeAction("Anwenderprogramm", QStringLiteral("Anwenderprogramm"), QKeySequence(Qt::Key_F5)),
       [this] { runCommand(QStringLiteral("Anwenderprogramm1Click"), true); });

    QAction* dlg = makeAction("Dialogeditor", QStringLiteral("Dialogeditor"));
    // Qt flips the check mark on a click by itself. togglePalette ends in refreshMenus, which sets
    // the mark back to the palette's actual state; setChecked does not emit triggered, so this
    // causes no second toggle.
    dlg->setCheckable(true);
    on(dlg, [this] { togglePalette(); });
    on(makeAction("Hierarchie", QStringLiteral("Hierarchie")), [this] { openTree(); });
    // The tool buttons of these two have states of their own.
    QAction* tbDlg = makeAction("tbnDialogeditor", QStringLiteral("Dialogeditor"));
    tbDlg->setToolTip(QStringLiteral("Dialogeditor zu/abschalten"));
    on(tbDlg, [this] { togglePalette(); });
    QAction* tbTree = makeAction("tbnHierarchie", QStringLiteral("Hierarchie"));
    tbTree->setToolTip(QStringLiteral("Projekt-Hierarchie auflisten"));
    on(tbTree, [this] { openTree(); });

    on(makeAction("SeiteSchliessen", QStringLiteral("Seite schließen")), [this] {
        if (QMdiSubWindow* w = subWindow())
            w->close();
    });
    on(makeAction("DateiAmCursor", QStringLiteral("Datei am Cursor öffnen")), [this] { openFileAtCaret(); });
    on(makeAction("NurLesen", QStringLiteral("Nur Lesen")), [this] { setReadOnly(); });

    actions_.value(QStringLiteral("Neu"))->setIcon(icon(QStyle::SP_FileIcon));
    actions_.value(QStringLiteral("Oeffnen"))->setIcon(icon(QStyle::SP_DialogOpenButton));
    actions_.value(QStringLiteral("Speichern"))->setIcon(icon(QStyle::SP_DialogSaveButton));
    actions_.value(QStringLiteral("Rueckgaengig"))->setIcon(icon(QStyle::SP_ArrowBack));
    actions_.value(QStringLiteral("Loeschen"))->setIcon(icon(QStyle::SP_DialogDiscardButton));
    actions_.value(QStringLiteral("tbnHierarchie"))->setIcon(icon(QStyle::SP_DirLinkIcon));
}

void TEditForm::buildMenus()
{
    // An empty string in the list stands for a separator, and any other entry must be a name given
    // to makeAction. The menu is stored with its group number, which EditorHost::activate passes
    // to mergeMenu.
    auto menu = [this](const QString& name, const QString& caption, int group, std::initializer_list<const char*> items) {
        auto* m = new QMenu(caption, this);
        m->setObjectName(name);
        for (const char* i : items) {
            if (!*i)
                m->addSeparator();
            else
                m->addAction(actions_.value(QString::fromLatin1(i)));
        }
        menus_ << qMakePair(m, group);
        return m;
    };
    // The groups of the main window's menu: these replace "&Datei" (0), "&Edit" (1) and the run
    // menus (3) while the editor is active.
    menu(QStringLiteral("mnuDatei"), QStringLiteral("&Datei"), 0,
         {"Neu", "Oeffnen", "Speichern", "SpeichernUnter", "Schliessen", "AlleSchliessen", "", "Drucken", "", "Beenden"});
    QMenu* edit = menu(QStringLiteral("mnuBearbeiten"), QStringLiteral("&Bearbeiten"), 1,
                       {"Rueckgaengig", "", "Ausschneiden", "Kopieren", "Einfuegen", "Loeschen", "", "AllesAuswaehlen", "", "Suchen",
                        "Weitersuchen", "Ersetzen", "", "GlobalSuchen"});
    // The clipboard can change without a signal from the memo, so the state of the paste command
    // is worked out when the menu opens.
    connect(edit, &QMenu::aboutToShow, this, &TEditForm::refreshMenus);
    menu(QStringLiteral("mnuText"), QStringLiteral("&Text"), 1,
         {"Links", "Rechts", "Zentriert", "", "Schriftart", "", "EinzugVergroessern", "EinzugVerkleinern", "", "Auskommentieren",
          "Einkommentieren"});
    QMenu* run = menu(QStringLiteral("mnuRun"), QStringLiteral("R&un"), 3, {"RunFile", "Simulation"});
    auto* ms = run->addMenu(QStringLiteral("&Master-Slave"));
    ms->setObjectName(QStringLiteral("mnuMasterSlave"));
    for (const char* n : {"Zustand", "Visualisierung", "Anwenderprogramm"})
        ms->addAction(actions_.value(QString::fromLatin1(n)));
    menu(QStringLiteral("mnuTools"), QStringLiteral("Tools"), 3, {"Dialogeditor", "Hierarchie"});

    // Not entered in menus_, so the host never merges it; the context menu stays with the memo.
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("pmnEditor"));
    for (const char* n : {"SeiteSchliessen", "DateiAmCursor", "", "Ausschneiden", "Kopieren", "Einfuegen", "Loeschen", "", "NurLesen"}) {
        if (!*n)
            popup_->addSeparator();
        else
            popup_->addAction(actions_.value(QString::fromLatin1(n)));
    }
    connect(popup_, &QMenu::aboutToShow, this, &TEditForm::refreshMenus);
}

void TEditForm::buildToolBar()
{
    auto* tb = new QToolBar(QStringLiteral("tbrEditwin"), this);
    tb->setObjectName(QStringLiteral("tbrEditwin"));
    tb->setMovable(false);
    tb->setFloatable(false);
    tb->setIconSize(QSize(20, 20));
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const char* n : {"Neu", "Oeffnen", "Speichern", "", "Rueckgaengig", "Ausschneiden", "Kopieren", "Einfuegen", "Loeschen", "",
                          "Simulation", "Zustand", "Visualisierung", "Anwenderprogramm", "", "tbnDialogeditor", "tbnHierarchie"}) {
        if (!*n)
            tb->addSeparator();
        else
            tb->addAction(actions_.value(QString::fromLatin1(n)));
    }
    // Hidden until the host activates the editor and lends the bar to the main window's panel. The
    // member has to cope with the bar being deleted there, which is why it is read through data()
    // and tested for null.
    tb->hide();
    tbrEditwin_ = tb;
}

void TEditForm::buildStatus()
{
    pnlStatus_ = new QWidget(this);
    pnlStatus_->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus_->setFixedHeight(24);
    // The fields sit at fixed places without a layout. They take no focus, so clicking the status
    // line leaves the caret in the memo.
    auto field = [this](const char* name, int left, int width) {
        auto* e = new QLineEdit(pnlStatus_);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setGeometry(left, 1, width, 22);
        return e;
    };
    edtPos_ = field("edtPos", 0, 90);
    edtAend_ = field("edtAend", 92, 90);
    edtIns_ = field("edtIns", 184, 60);
    edtIns_->setText(QStringLiteral("  Ins"));
    sbrHoriz_ = new QScrollBar(Qt::Horizontal, pnlStatus_);
    sbrHoriz_->setObjectName(QStringLiteral("sbrHoriz"));
    sbrHoriz_->setRange(0, 100);
    sbrHoriz_->setGeometry(250, 3, 60, 18);
    connect(sbrHoriz_, &QScrollBar::valueChanged, this, &TEditForm::scrollHoriz);
    // The status panel is a plain widget, so its resize events are caught by this filter to place
    // the last field and the scroll bar again.
    pnlStatus_->installEventFilter(this);
}

void TEditForm::layoutStatus()
{
    // The space right of the first two fields is split in thirds: two for the insert field, one
    // for the scroll bar. The 23 pixels are a gap of 5 and a right margin of 18. With a panel
    // width of 507 and the field at 184, v is 100: the field gets 200, and the bar starts at 389
    // and ends before 489.
    const int v = (pnlStatus_->width() - edtIns_->x() - 23) / 3;
    // On a panel too narrow for a third, the old geometry stays instead of a zero or negative
    // width.
    if (v <= 0)
        return;
    edtIns_->resize(2 * v, edtIns_->height());
    sbrHoriz_->setGeometry(edtIns_->geometry().right() + 1 + 5, sbrHoriz_->y(), v, sbrHoriz_->height());
}

void TEditForm::scrollHoriz(int pos)
{
    // The memo is given a difference, not a position: moving the bar from 30 to 45 passes 15.
    // OldHScrollPos must follow every change, or the next difference would be wrong.
    smoText1->ScrollBy(pos - OldHScrollPos, 0);
    OldHScrollPos = pos;
}

bool TEditForm::eventFilter(QObject* o, QEvent* e)
{
    if (o == pnlStatus_ && e->type() == QEvent::Resize)
        layoutStatus();
    // The resize is only observed; the event still goes on to the panel.
    return QWidget::eventFilter(o, e);
}

// --- File ---------------------------------------------------------------------------------------

bool TEditForm::Open(const QString& AFilename)
{
    // The file is read before anything is touched, so a failed read leaves name, text and title as
    // they were.
    const auto bytes = ddc::readFile(AFilename);
    if (!bytes) {
        ddc::showMessage(cannotReadText(AFilename, QString()), ddc::MsgIcon::Error);
        return false;
    }
    fFilename = AFilename;
    smoText1->setPlainText(memoTextFromBytes(*bytes));
    setWindowTitle(editorCaption(fFilename));
    // Loaded text counts as unchanged. The status is written directly as well, because no signal
    // comes if the document was already unmodified.
    smoText1->document()->setModified(false);
    setStatusChanged(false);
    MarkenListe();
    smoText1->setCurrentLine(0);
    edtPos_->setText(openedPositionText());
    return true;
}

bool TEditForm::changed() const
{
    return smoText1->document()->isModified();
}

void TEditForm::setStatusChanged(bool isChanged)
{
    // Read-only takes precedence over the change mark, whatever the argument says.
    if (readOnly_)
        edtAend_->setText(QStringLiteral(" Nur Lesen"));
    else
        edtAend_->setText(isChanged ? QStringLiteral(" Geändert") : QStringLiteral(" "));
}

// Writes the text to fFilename. A refusal by the user or a failed write returns false with the
// modified flag and the globals untouched; only after a successful write is the text marked as
// saved and recorded as the work file.
bool TEditForm::writeFile()
{
    const QStringList blocks = smoText1->lines();
    bool fits = true;
    // The whole text is checked before the first byte is written, so the user decides once, while
    // the old file is still intact.
    for (const QString& b : blocks)
        fits = fits && fitsCp1252(b);
    if (!fits &&
        !ddc::askYesNo(QStringLiteral("Der Text enthält Zeichen, die in einer Quelle (Windows-1252) nicht gespeichert werden können; "
                                      "sie werden als \"?\" gespeichert.\rTrotzdem speichern?"),
                       ddc::MsgIcon::Warning))
        return false;
    QString error;
    if (!saveSourceFile(fFilename, bytesFromMemoLines(blocks), &error)) {
        ddc::showMessage(error, ddc::MsgIcon::Error);
        return false;
    }
    TfrmZeptor& main = host_.main();
    Pelk1glb& g = main.globals();
    smoText1->document()->setModified(false);
    setStatusChanged(false);
    main.state().WorkFileFlag = true;
    g.WorkFilePath = fFilename;
    // The first file saved in a new project becomes its run file: the run file is still the
    // placeholder of a new working directory ("Noname.ddt"), or the start-up's "NONAME.DDT" that
    // was never written.
    const QString runName = ddc::fileNameOf(g.Simfile);
    // The two spellings are treated differently. A run file beginning with exactly "Noname" is
    // replaced even if it exists on disk; any other casing, such as "NONAME.DDT", is replaced only
    // while no such file exists.
    if (runName.startsWith(QLatin1String("Noname")) ||
        (runName.startsWith(QLatin1String("noname"), Qt::CaseInsensitive) && !QFileInfo::exists(g.Simfile)))
        g.Simfile = fFilename;
    main.SetWindow();
    return true;
}

bool TEditForm::Save()
{
    // The test covers the whole path and respects case: no name or "Noname.ddt" leads to the file
    // dialog, while "NONAME.DDT" is written directly.
    if (fFilename.isEmpty() || fFilename.contains(QLatin1String("Noname")))
        return SaveAs();
    return writeFile();
}

bool TEditForm::SaveAs()
{
    TfrmZeptor& main = host_.main();
    const Pelk1glb& g = main.globals();
    QString name;
    // Declining to overwrite brings the file dialog up again; only an empty name, the cancelled
    // dialog, leaves without saving.
    for (;;) {
        ddc::FileRequest r;
        r.caption = QStringLiteral("Speichern unter");
        r.dir = !g.CurrentDir.isEmpty() ? g.CurrentDir : g.Startdir;
        r.fileName = ddc::fileNameOf(fFilename);
        r.filter = editorSaveFilter();
        name = ddc::dialogs().saveFile(r);
        if (name.isEmpty())
            return false;
        // "prog" becomes "prog.ddt". This has to come before the existence test, so that the
        // overwrite question is about the file that will really be written.
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".ddt");
        // Overwriting another existing file is always asked; with autosave on, saving under the
        // file's own name needs no question.
        const bool exists = QFileInfo::exists(name);
        const bool ask = exists && (!main.state().EditAutosave || !ddc::samePath(name, fFilename));
        if (!ask || ddc::askYesNo(overwriteText(name)))
            break;
    }
    // writeFile saves to fFilename, so the new name is set first and put back if the write fails.
    // Title and tab caption change only after success and so never show a name that was not saved.
    const QString before = fFilename;
    fFilename = name;
    if (!writeFile()) {
        fFilename = before;
        return false;
    }
    setWindowTitle(editorCaption(fFilename));
    if (QMdiSubWindow* w = subWindow())
        main.setFileTabCaption(w, ddc::fileNameOf(fFilename));
    return true;
}

bool TEditForm::closeQuery()
{
    if (!changed())
        return true;
    // Cancel keeps the editor open and Yes leaves the decision to Save; any other answer lets it
    // close and drops the changes.
    const int a = ddc::dialogs().message({saveChangesText(fFilename.isEmpty() ? kNoname : fFilename), QString(), ddc::MsgIcon::Question,
                                          ddc::MsgButton::YesNoCancel, 0, 0});
    if (a == ddc::MsgButton::Cancel)
        return false;
    // A save that did not happen (a cancelled "Save As", a failed write) keeps the window.
    if (a == ddc::MsgButton::Yes)
        return Save();
    return true;
}

void TEditForm::closeEvent(QCloseEvent* e)
{
    // The MDI window closes its inner widget first, so ignoring the event here keeps the
    // surrounding window open too.
    if (closeQuery())
        e->accept();
    else
        e->ignore();
}

// --- Symbols, word at the caret, generated lines --------------------------------------------------

int TEditForm::Analyse(const QString& symb) const
{
    return (!symb.isEmpty() && SymbolListe.contains(symb)) ? 1 : 0;
}

void TEditForm::AddSymbol(const QString& symb)
{
    SymbolListe.add(symb);
}

void TEditForm::MarkenListe()
{
    // The namespace qualifier selects the free function; the plain name would find this member.
    // The list is filled from the lines as they are now and does not follow later typing by
    // itself.
    zeptor::MarkenListe(smoText1->lines(), SymbolListe);
}

QString TEditForm::FindBefehl()
{
    // The line index counts from zero, as findBlockByNumber expects. Both the help call and the
    // opening of include files take their word from here.
    const int line = smoText1->CurrentLine();
    const int column = smoText1->CurrentPosition();
    return zeptor::FindBefehl(smoText1->document()->findBlockByNumber(line).text(), column);
}

void TEditForm::placeCaret(int line, int column)
{
    smoText1->setCurrentLine(line);
    smoText1->setCurrentPosition(column);
    smoText1->setFocus();
}

void TEditForm::writeDL(const QString& line)
{
    // The insertion below uses a cursor on the document, which the memo's read-only mode would not
    // stop.
    if (readOnly_)
        return;
    QTextDocument* doc = smoText1->document();
    const int k = smoText1->CurrentLine();
    QTextCursor c(doc);
    // With the caret on index 5, the new line goes in front of that line, which moves to 6. On the
    // first line the text goes to the end of the document instead.
    if (k != 0) {
        c.setPosition(doc->findBlockByNumber(k).position());
        c.insertText(line + QLatin1Char('\n'));
    } else {
        c.movePosition(QTextCursor::End);
        // A final empty block means the text already ends in a line break: "A\nB\n" becomes
        // "A\nB\nX\n", while "A\nB" becomes "A\nB\nX". A single empty block is an empty document;
        // there the first line stays empty and the new one follows it.
        const bool lastEmpty = doc->lastBlock().text().isEmpty() && doc->blockCount() > 1;
        c.insertText(lastEmpty ? line + QLatin1Char('\n') : QLatin1Char('\n') + line);
    }
    checkCaret();
}

void TEditForm::checkCaret()
{
    auto warn = [](const QString& text) {
        ddc::dialogs().message({text, QString(), ddc::MsgIcon::Warning, ddc::MsgButton::Ok, 0, kHelpEditor});
    };
    // The line is corrected first; the column is then read afresh for the line the caret now
    // stands on. Each message is modal, and the caret is moved once it has been closed.
    if (smoText1->CurrentLine() > kWarnLineIndex) {
        warn(lineLimitText());
        smoText1->setCurrentLine(kLineAfterWarning);
    }
    if (smoText1->CurrentPosition() > kWarnColumn) {
        warn(columnLimitText());
        smoText1->CurrentLine();
        smoText1->setCurrentPosition(kColumnAfterWarning);
    }
    // Written last, so the display shows the position after any correction.
    edtPos_->setText(caretPositionText(smoText1->CurrentLine(), smoText1->CurrentPosition()));
}

// --- Editing commands ---------------------------------------------------------------------------

void TEditForm::applyLineOp(LineOp op)
{
    if (readOnly_)
        return;
    QTextDocument* doc = smoText1->document();
    const int s = smoText1->selStart();
    const int l = smoText1->selLength();
    // Both ends are turned into line numbers, so partly selected lines count in full. For "ab" and
    // "cd" with start 0 and length 3, position 3 is the start of "cd", so that line is handed over
    // as well. Without a selection, just the caret's line is taken.
    const int first = doc->findBlock(s).blockNumber();
    const int last = doc->findBlock(s + l).blockNumber();
    QStringList affected;
    for (int i = first; i <= last; ++i)
        affected << doc->findBlockByNumber(i).text();
    const LineOpResult r = zeptor::applyLineOp(op, affected, s, l);
    QTextCursor c(doc);
    // The edit block makes the change of all lines a single undo step.
    c.beginEditBlock();
    for (int i = 0; i < affected.size(); ++i) {
        // Unchanged lines are left alone, so an operation without effect does not mark the text as
        // modified.
        if (r.lines[i] == affected[i])
            continue;
        // The block is looked up by number each time, because replacing earlier lines shifts the
        // positions of the later ones.
        const QTextBlock b = doc->findBlockByNumber(first + i);
        c.setPosition(b.position());
        // A block's length includes its line separator. For "abc" it is 4, and the minus one
        // selects just the three letters, so the line break survives.
        c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
        c.insertText(r.lines[i]);
    }
    c.endEditBlock();
    // Set after the edits, since they move the memo's selection; the operation has already worked
    // out where it belongs in the new text.
    smoText1->select(r.selStart, r.selLength);
}

void TEditForm::setReadOnly()
{
    // Both settings are needed: the widget's mode stops typing and pasting, while the flag stops
    // commands that edit through a cursor, such as writeDL, applyLineOp and Replace.
    readOnly_ = true;
    smoText1->setReadOnly(true);
    setStatusChanged(changed());
    refreshMenus();
}

void TEditForm::refreshMenus()
{
    const bool sel = smoText1->textCursor().hasSelection();
    // The clipboard may offer no data object at all, hence the null test before hasText.
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    actions_.value(QStringLiteral("Einfuegen"))->setEnabled(!readOnly_ && clip && clip->hasText());
    actions_.value(QStringLiteral("Ausschneiden"))->setEnabled(!readOnly_ && sel);
    actions_.value(QStringLiteral("Kopieren"))->setEnabled(sel);
    actions_.value(QStringLiteral("Loeschen"))->setEnabled(!readOnly_ && sel);
    actions_.value(QStringLiteral("Rueckgaengig"))->setEnabled(!readOnly_ && smoText1->document()->isUndoAvailable());
    const bool palette = host_.main().state().Dialogeditor;
    // The menu entry shows an open palette by its check mark, whereas the tool button is disabled
    // while the palette is open.
    actions_.value(QStringLiteral("Dialogeditor"))->setChecked(palette);
    actions_.value(QStringLiteral("tbnDialogeditor"))->setEnabled(!palette);
    actions_.value(QStringLiteral("tbnHierarchie"))->setEnabled(!tree_);
    // A visible editor window that has lost its maximised state is maximised again here; a hidden
    // one is left alone so that it does not pop up.
    if (QMdiSubWindow* w = subWindow(); w && !w->isMaximized() && w->isVisible())
        w->showMaximized();
}

void TEditForm::runCommand(const QString& handler, bool saveFirst)
{
    // Covers all changed editors, not just this one, since the command works with files and the
    // changes may be in another window.
    if (saveFirst)
        host_.SaveBeforeSim();
    host_.main().runHandler(handler);
}

void TEditForm::togglePalette()
{
    // Either hook may be unset, so each is tested before the call. The refresh at the end then
    // puts the check mark right even when nothing was opened or closed.
    const EditorHost::PaletteHooks& h = host_.paletteHooks();
    if (host_.main().state().Dialogeditor) {
        if (h.close)
            h.close();
    } else if (h.open) {
        h.open();
    }
    refreshMenus();
}

// --- Search -------------------------------------------------------------------------------------

void TEditForm::showFind()
{
    // Created on first use and shown again afterwards, so the text and options entered last are
    // still there. The signal is connected once, together with the creation.
    if (!find_) {
        find_ = new TFindDialog(this);
        connect(find_, &TFindDialog::findNext, this, [this] { Find(false); });
    }
    find_->show();
    find_->raise();
    find_->activateWindow();
    actions_.value(QStringLiteral("Weitersuchen"))->setEnabled(true);
    // Find_Replace records what findNext repeats: 1 is a search from the find dialog, 2 a search
    // from the replace dialog, 3 a replacement.
    Find_Replace = 1;
}

void TEditForm::showReplace()
{
    if (!replace_) {
        replace_ = new TReplaceDialog(this);
        connect(replace_, &TReplaceDialog::findNext, this, [this] { Find(true); });
        connect(replace_, &TReplaceDialog::replace, this, [this](bool all) { Replace(all); });
    }
    replace_->show();
    replace_->raise();
    replace_->activateWindow();
    Find_Replace = 3;
}

bool TEditForm::Find(bool fromReplace)
{
    QString text;
    SearchOptions o;
    if (fromReplace) {
        if (!replace_)
            return false;
        // Searching from the replace dialog turns the next repeat into a search; Replace sets it
        // back to 3.
        Find_Replace = 2;
        text = replace_->findText();
        o = replace_->options();
    } else {
        if (!find_)
            return false;
        text = find_->findText();
        o = find_->options();
    }
    MemoTarget t(smoText1);
    return findText(t, text, o);
}

int TEditForm::Replace(bool all)
{
    // Without the dialog there is no text to look for, and in a read-only editor the replacement
    // would go through a cursor past the widget's lock.
    if (!replace_ || readOnly_)
        return 0;
    Find_Replace = 3;
    // Stored so that findNext can repeat the replacement in the same way, single or all.
    replace_->setLastReplaceAll(all);
    MemoTarget t(smoText1);
    return replaceText(t, replace_->findText(), replace_->replaceText(), replace_->options(), all);
}

void TEditForm::findNext()
{
    // Find and Replace return quietly if their dialog is gone. With nothing recorded yet, the
    // search dialog opens instead.
    switch (Find_Replace) {
    case 1: Find(false); break;
    case 2: Find(true); break;
    case 3: Replace(replace_ && replace_->lastReplaceAll()); break;
    default: showFind(); break;
    }
}

// --- Help, includes, tree, directory search ------------------------------------------------------

void TEditForm::showHelpAtCaret()
{
    const QString word = FindBefehl();
    // Words with a topic number of their own open that topic; for all others the help is asked by
    // keyword.
    const int topic = commandHelpTopic(word);
    if (topic > 0)
        ddc::helpContext(topic);
    else
        ddc::helpKeyword(word);
}

void TEditForm::openFileAtCaret()
{
    TfrmZeptor& main = host_.main();
    // The limit is tested before the line is looked at, so with too many windows the message comes
    // even if the caret is not on an include line.
    if (main.mdiArea()->subWindowList().size() >= kMaxOpenWindows) {
        ddc::showMessage(tooManyWindowsText());
        return;
    }
    const QString line = smoText1->document()->findBlockByNumber(smoText1->CurrentLine()).text();
    if (!line.contains(QLatin1String("#I")))
        return;
    const QString name = FindBefehl();
    // Names stand relative to the file that holds the line, as the translator reads them.
    const QString dir = !fFilename.isEmpty() ? ddc::dirOf(fFilename) : ddc::dirOf(main.globals().WorkFilePath);
    const QString path = resolveIncludePath(dir, name);
    if (path.isEmpty()) {
        ddc::showMessage(fileNotFoundText(name));
        return;
    }
    host_.showFile(path);
}

void TEditForm::openTree()
{
    // There is one tree per editor; a second call only brings the existing one to the front.
    if (tree_) {
        tree_->raise();
        tree_->activateWindow();
        return;
    }
    tree_ = new TfrmTree(*this);
    // tree_ is emptied before the refresh, because refreshMenus enables the tree button only when
    // there is no tree.
    connect(tree_, &QObject::destroyed, this, [this] {
        tree_ = nullptr;
        refreshMenus();
    });
    refreshMenus();
    // Placed before it is shown, and again once its frame (if any) is known.
    tree_->placeInClientArea();
    tree_->show();
    tree_->placeInClientArea();
}

void TEditForm::openSearchInDir()
{
    TfdlgSearchInDir::open(host_);
}

// --- Printing -----------------------------------------------------------------------------------

void TEditForm::Print()
{
    TfdlgDruckOpt dlg(this);
    dlg.fileLabel()->setText(ddc::fileNameOf(fFilename).toUpper());
    // Printing a block is offered only with a selection. The later test asks for enabled as well
    // as checked, so a check mark in a disabled box has no effect.
    dlg.markierterBlock()->setEnabled(smoText1->textCursor().hasSelection());
    if (dlg.exec() != QDialog::Accepted)
        return;
    PrintOptions o;
    dlg.linkerRand(o.leftMargin);
    o.heading = dlg.kopfzeile()->isChecked();
    o.lineNumbers = dlg.zeilennummern()->isChecked();
    const bool block = dlg.markierterBlock()->isEnabled() && dlg.markierterBlock()->isChecked();
    std::unique_ptr<QPrinter> printer = host_.choosePrinter(this);
    // No printer means the user cancelled the selection, and nothing is printed.
    if (printer)
        printTo(*printer, o, block);
}

void TEditForm::printTo(QPrinter& printer, const PrintOptions& options, bool block)
{
    QStringList lines = smoText1->lines();
    // A line break at the end of the text yields an extra empty line, which is dropped. A text of
    // one empty line keeps it, so the list is never emptied here.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    int first = 0;
    if (block) {
        QTextDocument* doc = smoText1->document();
        // Whole lines are printed even if the selection begins or ends inside one. A selection
        // touching indexes 3 to 5 gives first = 3 and mid(3, 3); first goes on to printPages as
        // the offset of the block.
        first = doc->findBlock(smoText1->selStart()).blockNumber();
        const int last = doc->findBlock(smoText1->selStart() + smoText1->selLength()).blockNumber();
        lines = lines.mid(first, last - first + 1);
    }
    TfrmZeptor& main = host_.main();
    main.Laendereinstell();
    const QString date = main.state().formats.dateText(QDate::currentDate());

    QFont f = smoText1->font();
    // A size in pixels would be taken as printer dots and come out tiny on a fine printer, so it
    // is converted at 96 dots per inch: 16 pixels become 12 points. Fonts set in points report -1
    // here and stay as they are.
    if (f.pixelSize() > 0)
        f.setPointSizeF(f.pixelSize() * 72.0 / 96.0);
    QPainter p;
    if (!p.begin(&printer)) {
        ddc::showMessage(QStringLiteral("Der Drucker kann nicht benutzt werden."), ddc::MsgIcon::Error);
        return;
    }
    p.setFont(f);
    // Measured for the printer and not the screen, so that line height and page height are in the
    // same unit.
    const QFontMetrics fm(f, &printer);
    const int lineHeight = std::max(1, fm.lineSpacing());
    // Partial lines do not count: a page height of 6700 with lines of 160 gives 41. Both lower
    // bounds of 1 guard against a division by zero and against pages without room for a line.
    const int linesPerPage = std::max(1, p.viewport().height() / lineHeight);
    const auto pages = printPages(lines, first, options, ddc::fileNameOf(fFilename).toUpper(), date, linesPerPage);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The printer starts with a page already open; a break after each page instead would add a
        // blank one at the end.
        if (i > 0)
            printer.newPage();
        // drawText takes the baseline, so the first line starts one ascent down; at 0 its letters
        // would lie above the page.
        int y = fm.ascent();
        for (const QString& line : pages[i]) {
            p.drawText(0, y, line);
            y += lineHeight;
        }
    }
    p.end();
}

// =================================================================================================
// EditorHost
// =================================================================================================

EditorHost::EditorHost(TfrmZeptor& main) : QObject(&main), main_(main)
{
    // editorHost finds the host by this very name, so the two strings must stay the same, or
    // installEditors would create a second host.
    setObjectName(QStringLiteral("EditorHost"));
    connect(main.mdiArea(), &QMdiArea::subWindowActivated, this, &EditorHost::subWindowActivated);
    main.installEventFilter(this);
}

bool EditorHost::eventFilter(QObject* o, QEvent* e)
{
    // Closing the main window asks every changed editor first; Cancel keeps everything open.
    // (When the main window refuses to close anyway, nothing is asked.)
    if (o == &main_ && e->type() == QEvent::Close && main_.shell().canClose()) {
        // The loop runs over a copy, as the dialogs in closeQuery let other events through that
        // may change editors_. The guarded pointers turn null for editors that vanish meanwhile.
        const QList<QPointer<TEditForm>> all = editors_;
        for (const QPointer<TEditForm>& ed : all)
            if (ed && !ed->closeQuery()) {
                e->ignore();
                // Returning true keeps the event from the main window altogether. Editors asked
                // earlier in the loop and answered with Yes have already been saved by then.
                return true;
            }
    }
    return QObject::eventFilter(o, e);
}

EditorHost::~EditorHost() = default;

QMdiSubWindow* EditorHost::addEditor(TfrmZeptor& main, TEditForm* form, const QString& caption)
{
    // A border without buttons: a maximised editor then leaves the menu bar's corners (the help
    // menu) alone; it is closed through its menus.
    QMdiSubWindow* w = main.mdiArea()->addSubWindow(form, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Closing the window deletes the form with it, and the form's destructor then reports to
    // editorGone.
    w->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowTitle(caption);
    w->showMaximized();
    main.mdiArea()->setActiveSubWindow(w);
    editForm_ = form;
    editors_ << form;
    // Called directly because the activation signal need not come, for instance while the main
    // window is inactive. If it did come, activate returns at once.
    activate(form);
    return w;
}

QMdiSubWindow* EditorHost::newEditor(TfrmZeptor& main, const QString& caption)
{
    auto* form = new TEditForm(*this, main.pnlReservedSpace());
    QMdiSubWindow* w = addEditor(main, form, caption);
    form->edtPos()->setText(newEditorPositionText());
    return w;
}

QMdiSubWindow* EditorHost::openEditor(TfrmZeptor& main, const QString& path)
{
    auto* form = new TEditForm(*this, main.pnlReservedSpace());
    // The file is loaded before the form gets a window, so a failed read leaves no empty window
    // behind. The form has no owner yet and must be deleted here.
    if (!form->Open(path)) {
        delete form;
        return nullptr;
    }
    return addEditor(main, form, editorCaption(path));
}

QString EditorHost::editorFile(QMdiSubWindow* window) const
{
    const TEditForm* e = TEditForm::of(window);
    return e ? e->GetFilename() : QString();
}

QList<TEditForm*> EditorHost::editors() const
{
    QList<TEditForm*> out;
    // Entries can outlive their editor as null pointers and are skipped.
    for (const QPointer<TEditForm>& e : editors_)
        if (e)
            out << e.data();
    return out;
}

TEditForm* EditorHost::editorFor(const QString& path) const
{
    for (TEditForm* e : editors())
        if (ddc::samePath(e->GetFilename(), path))
            return e;
    return nullptr;
}

TEditForm* EditorHost::showFile(const QString& path)
{
    // The main window may open a file in a window that is not an editor, or in none at all; the
    // result is then null and editForm_ keeps its old value.
    TEditForm* e = TEditForm::of(main_.openEditorWindow(path));
    if (e)
        editForm_ = e;
    return e;
}

std::optional<QStringList> EditorHost::linesOf(const QString& path) const
{
    // An open editor takes precedence over the disk, so callers see text that has not been saved
    // yet.
    if (const TEditForm* e = editorFor(path))
        return e->memo()->lines();
    const auto bytes = ddc::readFile(path);
    // An empty optional means the path is unreadable or not a regular file; an empty file still
    // gives a value.
    if (!bytes || !QFileInfo(path).isFile())
        return std::nullopt;
    return sourceLines(*bytes);
}

void EditorHost::SaveBeforeSim()
{
    TfrmZeptorState& st = main_.state();
    // Noted before any saving, which may itself bring up dialogs.
    st.LetztesEditFenster = main_.tstFiles()->currentIndex();
    const QList<QPointer<TEditForm>> all = editors_;
    for (const QPointer<TEditForm>& e : all) {
        if (!e || !e->changed())
            continue;
        const QString name = e->GetFilename().isEmpty() ? kNoname : e->GetFilename();
        // With autosave on there is no question. Declining leaves that text unsaved, and the loop
        // goes on with the next editor.
        if (st.EditAutosave || ddc::askYesNo(saveChangesText(name)))
            e->Save();
    }
}

void EditorHost::autosave()
{
    if (!main_.state().EditAutosave)
        return;
    const QList<QPointer<TEditForm>> all = editors_;
    for (const QPointer<TEditForm>& e : all)
        if (e && e->changed())
            e->Save();
}

void EditorHost::closeAll()
{
    TfrmZeptorState& st = main_.state();
    // Raised only for the length of this loop; an early return added below would have to clear it
    // too.
    st.alle_schliessen = true;
    const QList<QPointer<TEditForm>> all = editors_;
    for (const QPointer<TEditForm>& e : all) {
        if (!e)
            continue;
        if (e->changed()) {
            const QString name = e->GetFilename().isEmpty() ? kNoname : e->GetFilename();
            if (st.EditAutosave || ddc::askYesNo(saveChangesText(name)))
                e->Save();
        }
        // Tested again because the question and the save run dialogs, during which the editor may
        // have gone. The close still passes through closeQuery, so Cancel there leaves this window
        // open.
        if (e && e->subWindow())
            e->subWindow()->close();
    }
    st.alle_schliessen = false;
}

std::unique_ptr<QPrinter> EditorHost::choosePrinter(QWidget* parent) const
{
    // A function set in printer_ takes the place of the print dialog. In both cases the caller
    // owns the printer, and null stands for a cancelled choice.
    if (printer_)
        return printer_(parent);
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dlg(p.get(), parent);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    return p;
}

void EditorHost::subWindowActivated(QMdiSubWindow* w)
{
    // No active window at all (the main window lost the focus to a dialog): the editor stays.
    if (!w)
        return;
    // A window of another kind takes the editor's menus and tool bar out of the main window.
    if (TEditForm* e = TEditForm::of(w))
        activate(e);
    else
        deactivate();
}

void EditorHost::activate(TEditForm* e)
{
    if (active_ == e)
        return;
    // The previous editor gives back its menus and tool bar first, so the main window never holds
    // those of two editors.
    deactivate();
    active_ = e;
    editForm_ = e;
    for (const auto& m : e->menus())
        main_.mergeMenu(m.first->menuAction(), m.second);
    // Without an external panel the tool bar stays hidden inside the form.
    if (e->tbrEditwin() && e->ExternalPanel) {
        main_.addReservedWidget(e->tbrEditwin());
        e->tbrEditwin()->show();
    }
    if (QMdiSubWindow* w = e->subWindow()) {
        QTabBar* tabs = main_.tstFiles();
        // Brings the tab row into line when the window was activated by other means than its tab.
        // A tab that is already current is not set again.
        for (int k = 0; k < tabs->count(); ++k)
            if (main_.fileTabWindow(k) == w && tabs->currentIndex() != k) {
                tabs->setCurrentIndex(k);
                break;
            }
    }
    if (main_.state().Dialogeditor && palette_.show)
        palette_.show();
    e->refreshMenus();
}

void EditorHost::deactivate()
{
    TEditForm* e = active_;
    if (!e)
        return;
    // Cleared before the main window is called, so a nested call finds nothing active and returns.
    active_ = nullptr;
    for (const auto& m : e->menus())
        main_.unmergeMenu(m.first->menuAction());
    if (QToolBar* tb = e->tbrEditwin()) {
        tb->hide();
        // Taking the bar back as a child keeps it from being deleted with the panel and lets the
        // next activation lend it again.
        tb->setParent(e);
    }
}

void EditorHost::editorGone(TEditForm* e)
{
    // Comes from the form's destructor, while its menus can still be unmerged; leaving active_ set
    // would keep a dangling pointer.
    if (active_ == e)
        deactivate();
    if (editForm_ == e)
        editForm_ = nullptr;
    // Removal must come before the emptiness test: during the form's destructor the guarded
    // pointer is not null yet, so the form would still count as open. The palette closes with the
    // last editor.
    editors_.removeAll(e);
    if (editors().isEmpty() && main_.state().Dialogeditor && palette_.close)
        palette_.close();
}

EditorHost* installEditors(TfrmZeptor& main)
{
    // Safe to call repeatedly: a host that already exists is returned and the factory is not set
    // again. The main window owns the host as its child.
    if (EditorHost* h = editorHost(main))
        return h;
    auto* h = new EditorHost(main);
    main.setEditorFactory(h);
    return h;
}

EditorHost* editorHost(const TfrmZeptor& main)
{
    return main.findChild<EditorHost*>(QStringLiteral("EditorHost"), Qt::FindDirectChildrenOnly);
}

} // namespace zeptor
