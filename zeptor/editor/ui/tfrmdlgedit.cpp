/*
 * A palette of command buttons that floats over the main window or docks at one of its edges, and
 * the controller that turns a button press into source lines in the active editor. Mouse drags
 * become geometry requests; dockPalette decides whether they change the docking, and applyGeometry
 * moves the widget between its own window and the main window's panel. A button press goes by
 * signal to the controller, which opens the entry dialog for that command and writes the accepted
 * lines to the editor. The controller also creates and removes the palette and keeps the main
 * window's state and the editors' menus in step with it.
 */
#include "zeptor/editor/ui/tfrmdlgedit.h"

#include "common/paths.h"
#include "zeptor/editor/commandentry.h"
#include "zeptor/editor/sourcesymbols.h"
#include "zeptor/editor/ui/tableentrydialogs.h"
#include "zeptor/editor/ui/tfrmindialog.h"
#include "zeptor/shell/ui/teditform.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/shell/ui/tsmemo.h"
#include "zeptor/translator/commandtable.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>

namespace zeptor {

namespace {

constexpr int kBorderGrip = 6;   // the floating palette's sizeable border

// Meant for docked positions only: applyGeometry handles the floating case before it asks for an
// edge. Any other value falls to the left edge.
Qt::Edge edgeOf(TDlgEditPos pos)
{
    switch (pos) {
    case dpRight: return Qt::RightEdge;
    case dpTop: return Qt::TopEdge;
    case dpBottom: return Qt::BottomEdge;
    case dpLeft:
    default: return Qt::LeftEdge;
    }
}

// The size is given in pixels, to go with the title bar and buttons, whose sizes are pixel
// constants too.
QFont arialBold(int pixels)
{
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(pixels);
    return f;
}

} // namespace

// --- The palette -------------------------------------------------------------------------------

TfrmDlgEdit::TfrmDlgEdit(TfrmZeptor& main, TDlgEditPos pos) : QWidget(nullptr), main_(main)
{
    setObjectName(QStringLiteral("frmDlgEdit"));
    setWindowTitle(QStringLiteral("Dialogeditor"));
    // Move events are needed with no button pressed, so that mouseMoveEvent can show the resize
    // cursors.
    setMouseTracking(true);
    setAutoFillBackground(true);

    title_ = new QLabel(QStringLiteral("Dialogeditor"), this);
    title_->setObjectName(QStringLiteral("lblTitleBar"));
    title_->setFont(arialBold(8));
    title_->setAlignment(Qt::AlignCenter);
    title_->setContentsMargins(kPaletteSysMenuWidth, 0, 0, 0);   // the caption beside the system-menu area
    title_->setAutoFillBackground(true);
    QPalette tp = title_->palette();
    tp.setColor(QPalette::Window, Qt::blue);
    tp.setColor(QPalette::WindowText, Qt::white);
    title_->setPalette(tp);
    // The labels cover the title bar and receive its mouse presses themselves. The filter brings
    // them to eventFilter, where dragging and the system menu start.
    title_->installEventFilter(this);

    sysMenu_ = new QLabel(QStringLiteral("---"), this);
    sysMenu_->setObjectName(QStringLiteral("lblSysMenu"));
    sysMenu_->setFont(arialBold(8));
    sysMenu_->setAlignment(Qt::AlignCenter);
    sysMenu_->setAutoFillBackground(true);
    QPalette sp = sysMenu_->palette();
    sp.setColor(QPalette::Window, sp.color(QPalette::Dark));
    sp.setColor(QPalette::WindowText, Qt::white);
    sysMenu_->setPalette(sp);
    sysMenu_->installEventFilter(this);

    // Command numbers start at 1 and the array at 0, hence the i - 1 below. The same number goes
    // out with moduleClicked.
    for (int i = 1; i <= kPaletteButtons; ++i) {
        auto* b = new QPushButton(storedCommand(i), this);
        b->setObjectName(QStringLiteral("ModulBtn") + QString::number(i));
        b->setFont(arialBold(10));
        b->setFixedSize(kPaletteButtonWidth, kPaletteButtonHeight);
        b->setToolTip(commandDescription(i));
        b->setStatusTip(commandDescription(i));
        // The editor keeps the focus and its caret: the lines go in above it.
        b->setFocusPolicy(Qt::NoFocus);
        b->setProperty("tag", i);
        connect(b, &QPushButton::clicked, this, [this, i] { emit moduleClicked(i); });
        buttons_[static_cast<std::size_t>(i - 1)] = b;
    }

    // The buttons must exist by now, since placing them is part of applying a geometry. The point
    // passed along lies 40 pixels right of the client origin and 40 below the reserved strip: with
    // the origin at (100, 100) and 30 reserved it is (140, 170).
    const PaletteFrame f = frame();
    applyGeometry(creationGeometry(pos, f, f.origin + QPoint(40, f.reserved + 40)));
    // While this flag was set, rearrange returned at once, so resize events during the first
    // placement moved nothing. The call below then lays out everything once, at the final size.
    creating_ = false;
    rearrange();
}

// Ends a drag that is still running, which also takes the filter off the application.
TfrmDlgEdit::~TfrmDlgEdit()
{
    endDrag();
}

// geometry() would be relative to the panel while docked. Mapping the corner gives screen
// coordinates in both states, which the drag needs because the palette can change state on the
// way.
QRect TfrmDlgEdit::screenGeometry() const
{
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

// Collects the measurements of the main window afresh for each request, so a window moved or
// resized in between is taken into account.
PaletteFrame TfrmDlgEdit::frame() const
{
    PaletteFrame f;
    const QWidget* c = main_.centralWidget();
    const QStatusBar* sb = main_.statusBar();
    // isHidden() is false for a bar that merely waits for its window to be shown, so the height
    // already counts when the palette is created before that.
    const int status = sb && !sb->isHidden() ? sb->height() : 0;
    f.origin = c->mapToGlobal(QPoint(0, 0));
    f.clientWidth = c->width();
    // The status bar is counted into the client height and also reported on its own. A central
    // widget of 500 and a bar of 20 give 520 and 20.
    f.clientHeight = c->height() + status;
    f.status = status;
    f.reserved = main_.dlgEditArea().top();
    const QRect fg = main_.frameGeometry();
    f.windowLeft = fg.x();
    f.windowWidth = fg.width();
    f.screenLeft = main_.screen() ? main_.screen()->geometry().left() : 0;
    return f;
}

// Carries out a decided geometry, docked or floating. Changing the parent hides a widget, so both
// branches show it again afterwards.
void TfrmDlgEdit::applyGeometry(const PaletteGeometry& g)
{
    // Set before any widget is touched, because the resize events caused below reach rearrange,
    // which reads pos_ and columns_.
    pos_ = g.pos;
    rows_ = g.rows;
    columns_ = g.columns;
    QWidget* panel = main_.pnlDlgEdit();
    // Lifts the fixed size of the previous docking. Otherwise a panel fixed in width at the left
    // edge would keep that width when docked at the top.
    panel->setMinimumSize(0, 0);
    panel->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (g.floating()) {
        panel->hide();
        if (parentWidget() != &main_ || !isWindow())
            setParent(&main_, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setGeometry(g.rect);
        show();
    } else {
        main_.setDlgEditEdge(edgeOf(g.pos));
        if (g.pos == dpLeft || g.pos == dpRight)
            panel->setFixedWidth(g.rect.width());
        else
            panel->setFixedHeight(g.rect.height());
        // Reparenting is limited to a real change of state, so a drag along the same edge does not
        // take the widget out and put it back at every mouse move.
        if (isWindow() || parentWidget() != panel) {
            setParent(panel, Qt::Widget);
            // The panel gets its layout at the first docking. The palette starts without a parent,
            // so that first time always passes through here and the activate() call further down
            // finds a layout.
            auto* l = qobject_cast<QBoxLayout*>(panel->layout());
            if (!l) {
                l = new QVBoxLayout(panel);
                l->setContentsMargins(0, 0, 0, 0);
            }
            l->addWidget(this);
        }
        panel->show();
        show();
        // The main window's layout takes the panel's new size now, not at the next turn.
        if (QLayout* central = main_.centralWidget()->layout())
            central->activate();
        panel->layout()->activate();
    }
    // A change of state need not change the size, and then no resize event comes. The button
    // positions depend on floating or docked as well, so they are set here in any case.
    rearrange();
}

// The moves flag tells dockPalette whether the rectangle comes from moving or from resizing. If it
// returns a geometry, that one is applied in place of the requested rectangle.
void TfrmDlgEdit::requestGeometry(const QRect& r, bool moves)
{
    if (const std::optional<PaletteGeometry> g = dockPalette(PaletteRequest{r, moves, width(), pos_}, frame()))
        applyGeometry(*g);
    else if (isWindow())
        setGeometry(r);   // a floating palette goes where it was asked; a docked one stays
}

void TfrmDlgEdit::setButtonsEnabled(bool on)
{
    for (QPushButton* b : buttons_)
        b->setEnabled(on);
}

void TfrmDlgEdit::rearrange()
{
    if (creating_)
        return;
    title_->setGeometry(0, 0, width(), kPaletteTitleHeight);
    sysMenu_->setGeometry(0, 0, kPaletteSysMenuWidth, kPaletteTitleHeight);
    // The system-menu label lies over the left end of the title label and has to stay on top to be
    // seen and clicked.
    sysMenu_->raise();
    const bool floating = pos_ == dpNone;
    for (int i = 1; i <= kPaletteButtons; ++i)
        button(i)->setGeometry(paletteButtonRect(i, columns_, floating));
}

void TfrmDlgEdit::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    if (pos_ != dpNone)
        return;
    // The floating palette's sizeable border.
    QPainter p(this);
    QStyleOptionFrame o;
    o.initFrom(this);
    o.rect = rect();
    o.lineWidth = 2;
    o.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_Frame, &o, &p, this);
}

void TfrmDlgEdit::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    rearrange();
}

// Only a floating palette can be resized, and only at its right and bottom edges. With a size of
// 200 x 100 and a grip of 6, x from 194 or y from 94 counts. The corner is tested first because it
// satisfies both conditions.
TfrmDlgEdit::Drag TfrmDlgEdit::edgeAt(QPoint p) const
{
    if (pos_ != dpNone)
        return Drag::None;
    const bool right = p.x() >= width() - kBorderGrip;
    const bool bottom = p.y() >= height() - kBorderGrip;
    if (right && bottom)
        return Drag::ResizeCorner;
    if (right)
        return Drag::ResizeRight;
    if (bottom)
        return Drag::ResizeBottom;
    return Drag::None;
}

// Handles presses on the palette's own surface, which can only start a resize. Presses on the
// title bar come through eventFilter.
void TfrmDlgEdit::mousePressEvent(QMouseEvent* e)
{
    const Drag d = e->button() == Qt::LeftButton ? edgeAt(e->position().toPoint()) : Drag::None;
    if (d != Drag::None) {
        startDrag(d, e->globalPosition().toPoint());
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void TfrmDlgEdit::mouseMoveEvent(QMouseEvent* e)
{
    // The cursor follows the edges only between drags; during one it keeps the shape it had at the
    // start.
    if (drag_ == Drag::None) {
        switch (edgeAt(e->position().toPoint())) {
        case Drag::ResizeCorner: setCursor(Qt::SizeFDiagCursor); break;
        case Drag::ResizeRight: setCursor(Qt::SizeHorCursor); break;
        case Drag::ResizeBottom: setCursor(Qt::SizeVerCursor); break;
        default: unsetCursor(); break;
        }
    }
    QWidget::mouseMoveEvent(e);
}

void TfrmDlgEdit::startDrag(Drag d, QPoint global)
{
    drag_ = d;
    // The distance from the palette's corner to the mouse, which stays constant while moving. The
    // start rectangle and start point below serve resizing.
    grab_ = global - screenGeometry().topLeft();
    dragStart_ = screenGeometry();
    dragFrom_ = global;
    // The drag follows the mouse wherever its events go: docking and floating move the palette
    // into another window in the middle of it.
    qApp->installEventFilter(this);
}

// For a corner at (300, 200) grabbed at (310, 205), the offset is (10, 5); with the mouse at (400,
// 300) the requested corner is (390, 295). The current size() is used because docking on the way
// may have changed it.
void TfrmDlgEdit::dragTo(QPoint global)
{
    if (drag_ == Drag::Move) {
        requestGeometry(QRect(global - grab_, size()), true);
        return;
    }
    // Measured from the start of the drag, not from the last event, so sizes adjusted by
    // dockPalette do not add up to an error. Starting at 200 x 100, a mouse moved by (30, 10) asks
    // for 230 x 100 at the right edge and 230 x 110 at the corner. Neither side goes below 1.
    const QPoint d = global - dragFrom_;
    QSize s = dragStart_.size();
    if (drag_ != Drag::ResizeBottom)
        s.setWidth(std::max(1, s.width() + d.x()));
    if (drag_ != Drag::ResizeRight)
        s.setHeight(std::max(1, s.height() + d.y()));
    requestGeometry(QRect(dragStart_.topLeft(), s), false);
}

// May be called when no drag is running, as the destructor does.
void TfrmDlgEdit::endDrag()
{
    if (drag_ == Drag::None)
        return;
    drag_ = Drag::None;
    qApp->removeEventFilter(this);
}

// popup() returns at once, so the menu cannot live on the stack; it deletes itself when it closes.
void TfrmDlgEdit::showSystemMenu(QPoint global)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("SystemMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* close = menu->addAction(QStringLiteral("Schließen"));
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(close, &QAction::triggered, this, &TfrmDlgEdit::closeRequested);
    menu->popup(global);
}

// Serves two purposes. During a drag it sits on the whole application and takes the mouse moves
// and the release away from their receivers; otherwise it looks at presses on the two title
// labels.
bool TfrmDlgEdit::eventFilter(QObject* o, QEvent* e)
{
    if (drag_ != Drag::None) {
        if (e->type() == QEvent::MouseMove) {
            dragTo(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            endDrag();
            return true;
        }
        // Everything else, such as painting and timers, must go on during the drag, since this
        // filter sees the events of all widgets.
        return false;
    }
    const bool press = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
    if ((o == title_ || o == sysMenu_) && press) {
        auto* m = static_cast<QMouseEvent*>(e);
        // Positions arrive relative to the label that was hit, while the hit test is made against
        // the palette's full width, so they are converted first.
        const QPoint local = o == title_ ? title_->mapTo(this, m->position().toPoint()) : sysMenu_->mapTo(this, m->position().toPoint());
        if (e->type() == QEvent::MouseButtonDblClick && paletteTitleHit(local, width()) == TitleHit::SystemMenu) {
            // The connected close() only schedules the deletion, so this object is still valid
            // when the signal returns.
            emit closeRequested();
            return true;
        }
        if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
            switch (paletteTitleHit(local, width())) {
            case TitleHit::SystemMenu:
                showSystemMenu(m->globalPosition().toPoint());
                return true;
            case TitleHit::Caption:
                startDrag(Drag::Move, m->globalPosition().toPoint());
                return true;
            case TitleHit::None:
                break;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

// --- The palette for the editors -----------------------------------------------------------------

CommandPalette::CommandPalette(TfrmZeptor& main, EditorHost& host) : QObject(&main), main_(main), host_(host)
{
    setObjectName(QStringLiteral("CommandPalette"));
    // After the editors' host has followed the activation: the buttons work for editors only.
    connect(main.mdiArea(), &QMdiArea::subWindowActivated, this, &CommandPalette::updateButtons);
}

CommandPalette::~CommandPalette() = default;

// Calling this with a palette already there only shows it again, so no second one is created.
void CommandPalette::open()
{
    if (palette_) {
        show();
        return;
    }
    auto* p = new TfrmDlgEdit(main_, main_.state().DlgEditPos);
    connect(p, &TfrmDlgEdit::moduleClicked, this, &CommandPalette::Eingabe);
    connect(p, &TfrmDlgEdit::closeRequested, this, &CommandPalette::close);
    // Has to be set before updateButtons, which does nothing without a palette.
    palette_ = p;
    main_.state().Dialogeditor = true;
    updateButtons();
    refreshEditorMenus();
}

void CommandPalette::close()
{
    if (!palette_)
        return;
    TfrmDlgEdit* p = palette_;
    // Cleared first, so that anything called from here on already finds no palette, and a second
    // close() returns at once.
    palette_ = nullptr;
    p->hide();
    main_.pnlDlgEdit()->hide();
    // It may be closing from one of its own signals.
    p->deleteLater();
    main_.state().Dialogeditor = false;
    refreshEditorMenus();
}

void CommandPalette::show()
{
    if (!palette_)
        return;
    // A floating palette does not live in the panel, so the panel would appear as an empty strip.
    if (palette_->FDlgEditPos() != dpNone)
        main_.pnlDlgEdit()->show();
    palette_->show();
    updateButtons();
}

// Takes the palette off the screen but keeps it and leaves the Dialogeditor state set, unlike
// close(). show() brings the same one back.
void CommandPalette::hide()
{
    if (!palette_)
        return;
    palette_->hide();
    main_.pnlDlgEdit()->hide();
}

void CommandPalette::updateButtons()
{
    if (palette_)
        palette_->setButtonsEnabled(host_.activeEditor() != nullptr);
}

void CommandPalette::refreshEditorMenus()
{
    if (TEditForm* e = host_.activeEditor())
        e->refreshMenus();
}

// Scans the editor's present text again for each question, so symbols typed just before are found.
bool CommandPalette::symbolKnown(TEditForm* editor, const QString& symbol) const
{
    if (!editor)
        return false;
    const QString file = editor->GetFilename();
    // A text without a file name has no directory of its own, so the current directory stands in
    // for it.
    const QString dir = !file.isEmpty() ? ddc::dirOf(file) : main_.globals().CurrentDir;
    const EditorHost& host = host_;
    const SourceSymbols s = scanSourceSymbols(editor->memo()->lines(), dir,
                                              [&host](const QString& path) { return host.linesOf(path); });
    return s.contains(symbol);
}

// Runs one command from button press to inserted lines. The dialogs have their own event loop, in
// which another press could arrive; entering_ makes that one return without effect.
void CommandPalette::Eingabe(int n)
{
    QPointer<TEditForm> editor = host_.activeEditor();
    if (!editor || entering_ || n < 1 || n > kCommandCount)
        return;
    entering_ = true;
    // The setup decides the way of entry: a fixed line at once, one of the two table dialogs, or a
    // general page. A cancelled dialog leaves lines empty, and nothing is written.
    const EntrySetup s = entrySetup(n);
    QStringList lines;
    QString newSymbol;
    switch (s.kind) {
    case EntryKind::Immediate:
        lines << immediateLine(n);
        break;
    case EntryKind::GpDialog:
    case EntryKind::GzDialog: {
        TInGkForm dlg(&main_);
        dlg.InGk1(n);
        if (dlg.exec() == QDialog::Accepted)
            lines = dlg.lines();
        break;
    }
    case EntryKind::PvnDialog: {
        TInPVNForm dlg(&main_);
        if (dlg.exec() == QDialog::Accepted)
            lines = dlg.lines();
        break;
    }
    case EntryKind::Page: {
        TfrmInDialog dlg(&main_);
        // The page can ask whether a symbol exists while it is open. The editor is held in a
        // guarded pointer, so if it has gone the answer is simply false.
        dlg.prepare(n, [this, editor](const QString& symbol) { return symbolKnown(editor, symbol); });
        if (dlg.exec() == QDialog::Accepted) {
            lines = dlg.result().lines;
            if (dlg.result().addSymbol)
                newSymbol = dlg.result().symbol;
        }
        break;
    }
    }
    // Released before the check below; returning with it still set would block every later entry.
    entering_ = false;
    // The editor may have gone while the dialog was open.
    if (!editor)
        return;
    for (const QString& line : lines)
        editor->writeDL(line);
    // Only the general page can supply a symbol, and only when its result asks for it to be added.
    if (!newSymbol.isEmpty())
        editor->AddSymbol(newSymbol);
}

CommandPalette* installCommandPalette(TfrmZeptor& main, EditorHost& host)
{
    // The main window becomes the parent and deletes the controller. The hooks below hold a plain
    // pointer to it and rely on that lifetime.
    auto* p = new CommandPalette(main, host);
    main.setCommandPalette([p] { p->open(); });
    // The hooks are filled by position, in the order open, close, show.
    host.setPaletteHooks({[p] { p->open(); }, [p] { p->close(); }, [p] { p->show(); }});
    return p;
}

} // namespace zeptor
