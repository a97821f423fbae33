/*
 * Shows a FormulaEditorModel as a child window of the MDI area. Clicks, menu items, Enter and
 * Escape run a step of the model through act(), after which sync() copies the model's view into
 * the widgets. In the other direction the model uses Host to reach the curve windows, the main
 * window and the editor's focus. The model belongs to FormulaEditorWindows, which creates the
 * editor window on request through a factory installed in the main window.
 */
#include "qvxview/analysis/ui/tformeleditor.h"

#include "qvxview/curves/graphdrawing.h"
#include "qvxview/curves/ui/tgraf.h"
#include "qvxview/curves/ui/tmainform.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace qvxview::ui {

namespace {

using C = EditorControl;

// Places in the client area.
constexpr int kListLeft = 8;
constexpr int kListTop = 38;
constexpr int kListHeight = 150;

// The curve list tells after the list view has handled a release or a double click, so that the
// selection is the one the user sees.
class CurveList : public QListWidget {
public:
    using QListWidget::QListWidget;
    // Both callbacks may be empty, which means nobody listens. The point is in viewport
    // coordinates, as indexAt() expects.
    std::function<void(QPoint)> released;
    // Qt delivers a double click as press, release, double click, release, so released runs before
    // this callback and normally once more after it.
    std::function<void(QPoint)> doubleClicked;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QListWidget::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && released)
            released(e->position().toPoint());
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QListWidget::mouseDoubleClickEvent(e);
        if (e->button() == Qt::LeftButton && doubleClicked)
            doubleClicked(e->position().toPoint());
    }
};

} // namespace

// What the model asks of the windows around the editor.
class TFormeleditor::Host : public FormulaEditorHost {
public:
    // As a nested class Host may use the editor's private members. The editor owns it through
    // host_, so e_ is valid as long as the host is used.
    explicit Host(TFormeleditor& e) : e_(e) {}

    void focusCurveWindow(int slot) override
    {
        // Set even when the slot has no open window.
        e_.main_.store().CurrentSlot = static_cast<std::uint8_t>(slot);
        if (Tgraf* g = e_.main_.curveWindowOfSlot(slot)) {
            if (QMdiSubWindow* sub = g->subWindow())
                e_.main_.mdiArea()->setActiveSubWindow(sub);
            g->setFocus();
        }
    }
    void redrawCurves(int slot) override
    {
        // A StepWidth of 1 selects kDrawStretched; any other value, such as 2, selects
        // kDrawFullWidth.
        if (Tgraf* g = e_.main_.curveWindowOfSlot(slot))
            g->DrawSlotCurves(g->slot().StepWidth == 1 ? kDrawStretched : kDrawFullWidth);
    }
    void refreshReadout(int slot) override
    {
        if (Tgraf* g = e_.main_.curveWindowOfSlot(slot))
            g->ShowCursorValues();
    }
    void resetCurveWindow(int slot) override
    {
        if (Tgraf* g = e_.main_.curveWindowOfSlot(slot)) {
            if (QMdiSubWindow* sub = g->subWindow())
                e_.main_.mdiArea()->setActiveSubWindow(sub);
            g->Reset1Click();
        }
        // The editor takes the focus back even when the slot has no window and nothing was reset.
        focusEditor();
    }
    void focusEditor() override
    {
        // The sub window is activated before the focus is set, because activation decides which
        // MDI child receives the keyboard. If another child was active, this also reaches
        // activated(), which puts FormActivate off until the running step is over.
        if (QMdiSubWindow* sub = e_.subWindow())
            e_.main_.mdiArea()->setActiveSubWindow(sub);
        e_.setFocus();
    }
    void closeEditor() override
    {
        // The window goes once the click that closes it has returned.
        if (QMdiSubWindow* sub = e_.subWindow())
            sub->close();
        else
            e_.close();
    }
    void endProgram() override
    {
        TMainForm* main = &e_.main_;
        // Queued in the event loop, so the step that asked for the end returns first. The timer
        // and the lambda depend on the main window only and still work if the editor is gone by
        // then.
        QTimer::singleShot(0, main, [main] { main->Ende1Click(); });
    }
    void setBusy(bool busy) override { e_.main_.setBusy(busy); }

private:
    TFormeleditor& e_;
};

TFormeleditor::TFormeleditor(FormulaEditorModel& model, TMainForm& main)
    : QWidget(nullptr), model_(model), main_(main), host_(std::make_unique<Host>(*this)),
      menu_([this](const QString& name) {
          // The names are those build() gives to the menu items; any other name does nothing.
          if (name == QLatin1String("NchstesBild1"))
              act([this] { model_.NchstesBild1Click(); });
          else if (name == QLatin1String("Ende1"))
              act([this] { model_.Ende1Click(); });
          else if (name == QLatin1String("Reset1"))
              act([this] { model_.Reset1Click(); });
      })
{
    setObjectName(QStringLiteral("Formeleditor"));
    // The order matters: the host is set before FormCreate so that the model can already reach the
    // windows, and build() must create the widgets before sync() writes to them. Activations are
    // connected last, when all of this exists.
    model_.setHost(host_.get());
    build();
    model_.FormCreate();
    sync();
    connect(main_.mdiArea(), &QMdiArea::subWindowActivated, this, &TFormeleditor::activated);
}

TFormeleditor::~TFormeleditor()
{
    // The model outlives this window and would otherwise keep a pointer to the destroyed host_.
    model_.setHost(nullptr);
}

// Null while the parent is no sub window, for example during the constructor, which passes no
// parent.
QMdiSubWindow* TFormeleditor::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

QAbstractButton* TFormeleditor::button(EditorControl c) const
{
    return buttons_[static_cast<std::size_t>(c)];
}

void TFormeleditor::build()
{
    QMenu* datei = menu_.addMenu(this, QStringLiteral("Datei1"), QStringLiteral("Datei"));
    menu_.add(datei, QStringLiteral("NchstesBild1"), QStringLiteral("Anderes Bild"), QStringLiteral("NchstesBild1Click"));
    menu_.add(datei, QStringLiteral("Ende1"), QStringLiteral("Ende"), QStringLiteral("Ende1Click"));
    menuBar_ << datei->menuAction()
             << menu_.addTop(this, QStringLiteral("Reset1"), QStringLiteral("Reset"), QStringLiteral("Reset1Click"));

    formula_ = new QLineEdit(this);
    formula_->setObjectName(QStringLiteral("gleichungedit"));
    formula_->setGeometry(8, 8, 464, 22);
    // Nobody types into the formula line; it stays readable in the normal text colour.
    formula_->setReadOnly(true);
    formula_->setFocusPolicy(Qt::NoFocus);
    formula_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* list = new CurveList(this);
    list_ = list;
    list_->setObjectName(QStringLiteral("kurvenliste"));
    list_->setGeometry(kListLeft, kListTop, kListWidthCurves, kListHeight);
    list->released = [this](QPoint p) { listReleased(p); };
    list->doubleClicked = [this](QPoint p) {
        // A double click below the last row gives row -1 and is ignored; listReleased() falls back
        // to the current row instead.
        const int row = list_->indexAt(p).row();
        if (row >= 0)
            act([this, row] { model_.kurvenlisteDblClick(row); });
    };

    // These buttons refuse the focus, so a click leaves it where it was, for instance in the value
    // field. The step f is copied into the connection because the parameter ends with this call.
    auto speed = [this](C c, const char* name, const QString& text, QRect r, std::function<void()> f) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setGeometry(r);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, f] { act(f); });
        buttons_[static_cast<std::size_t>(c)] = b;
    };
    // Unlike the buttons of speed(), these keep the normal focus policy and can be reached with
    // the keyboard.
    auto bit = [this](C c, const char* name, const QString& text, QRect r, std::function<void()> f) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(r);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, f] { act(f); });
        buttons_[static_cast<std::size_t>(c)] = b;
    };
    // The steps below hold a reference to the model, not to the editor, so the model must live
    // longer than the buttons.
    FormulaEditorModel& m = model_;
    speed(C::plusbtn, "plusbtn", QStringLiteral("+"), {112, 38, 26, 25}, [&m] { m.plusbtnClick(); });
    speed(C::minusbtn, "minusbtn", QStringLiteral("-"), {138, 38, 26, 25}, [&m] { m.minusbtnClick(); });
    speed(C::multbtn, "multbtn", QStringLiteral("x"), {164, 38, 26, 25}, [&m] { m.multbtnClick(); });
    speed(C::divbtn, "divbtn", QStringLiteral("/"), {190, 38, 26, 25}, [&m] { m.divbtnClick(); });
    speed(C::klammeraufbtn, "klammeraufbtn", QStringLiteral("("), {112, 66, 26, 25}, [&m] { m.klammeraufbtnClick(); });
    speed(C::klammerzubtn, "klammerzubtn", QStringLiteral(")"), {138, 66, 26, 25}, [&m] { m.klammerzubtnClick(); });
    speed(C::vorzeichenbtn, "vorzeichenbtn", QStringLiteral("+/-"), {164, 66, 26, 25}, [&m] { m.vorzeichenbtnClick(); });
    speed(C::ergebnisbtn, "ergebnisbtn", QStringLiteral("="), {190, 66, 26, 25}, [&m] { m.ergebnisbtnClick(); });
    speed(C::konstbtn, "konstbtn", QStringLiteral("Konstante"), {112, 94, 104, 25}, [&m] { m.konstbtnClick(); });
    speed(C::clearbtn, "clearbtn", QStringLiteral("C"), {112, 122, 50, 25}, [&m] { m.clearbtnClick(); });
    speed(C::clearallbtn, "clearallbtn", QStringLiteral("CA"), {166, 122, 50, 25}, [&m] { m.clearallbtnClick(); });

    // The three value buttons share one handler, which tells them apart by the ValueButton passed.
    speed(C::prozentwertbtn, "prozentwertbtn", QStringLiteral("% von max"), {222, 38, 90, 24},
          [&m] { m.prozentwertbtnClick(ValueButton::Percent); });
    speed(C::positioninscrbtn, "positioninscrbtn", QStringLiteral("Wert an Pos."), {222, 64, 90, 24},
          [&m] { m.prozentwertbtnClick(ValueButton::Position); });
    speed(C::wertbezogenbtn, "wertbezogenbtn", QStringLiteral("wertbezogen"), {222, 90, 90, 24},
          [&m] { m.prozentwertbtnClick(ValueButton::ValueRelated); });
    // The seven buttons from here to betragbtn share integralbtnClick; the OperandCode alone tells
    // it which operation was chosen.
    speed(C::ableitgbtn, "ableitgbtn", QStringLiteral("Dif"), {222, 116, 90, 24}, [&m] { m.integralbtnClick(OperandCode::Difference); });
    speed(C::integralbtn, "integralbtn", QStringLiteral("Int"), {222, 142, 90, 24}, [&m] { m.integralbtnClick(OperandCode::RunningSum); });
    speed(C::mwbtn, "mwbtn", QStringLiteral("Mittelwert"), {316, 38, 82, 24}, [&m] { m.integralbtnClick(OperandCode::Mean); });
    speed(C::streubtn, "streubtn", QStringLiteral("Streuung"), {316, 64, 82, 24}, [&m] { m.integralbtnClick(OperandCode::Variance); });
    speed(C::maxbtn, "maxbtn", QStringLiteral("Maximum"), {316, 90, 82, 24}, [&m] { m.integralbtnClick(OperandCode::Maximum); });
    speed(C::minbtn, "minbtn", QStringLiteral("Minimum"), {316, 116, 82, 24}, [&m] { m.integralbtnClick(OperandCode::Minimum); });
    speed(C::betragbtn, "betragbtn", QStringLiteral("ABS"), {316, 142, 82, 24}, [&m] { m.integralbtnClick(OperandCode::Absolute); });

    bit(C::execbtn, "execbtn", kExecuteCaption, {404, 38, 68, 28}, [&m] { m.execbtnClick(); });
    bit(C::storebtn, "storebtn", QStringLiteral("Save"), {404, 70, 68, 28}, [&m] { m.storebtnClick(); });
    bit(C::loadbtn, "loadbtn", QStringLiteral("Load"), {404, 102, 68, 28}, [&m] { m.loadbtnClick(); });
    bit(C::closebtn, "closebtn", QStringLiteral("Close"), {404, 134, 68, 28}, [&m] { m.closebtnClick(); });

    value_ = new QLineEdit(this);
    value_->setObjectName(QStringLiteral("werteingabeedit"));
    value_->setGeometry(112, 152, 104, 22);
    // The filter sees the keys before the line edit does, so eventFilter() can take Enter and
    // Escape and exchange typed characters.
    value_->installEventFilter(this);

    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("hinweislbl"));
    hint_->setGeometry(8, 196, 464, 20);
    // Occupies the same rectangle as hint_; the view's hintVisible and zwergVisible decide what is
    // seen. Created later, the box lies on top if both are shown.
    zwerg_ = new QCheckBox(QStringLiteral("Zwischenergebnisse speichern"), this);
    zwerg_->setObjectName(QStringLiteral("zwergbox"));
    zwerg_->setGeometry(8, 196, 464, 20);
    // setChecked() in sync() also emits toggled, and syncing_ keeps that from being written back.
    // A change by the user goes to the model without act(), so the other widgets are not
    // refreshed.
    connect(zwerg_, &QCheckBox::toggled, this, [this](bool on) {
        if (!syncing_)
            model_.setZwergChecked(on);
    });
}

// Runs one step of the model and then shows its result. The step may end with the editor deleted,
// so the QPointer is tested before any member is used again.
template <class F>
void TFormeleditor::act(F&& f)
{
    QPointer<TFormeleditor> alive(this);
    f();
    if (alive)
        sync();
}

void TFormeleditor::sync()
{
    const FormulaEditorView& v = model_.view();
    syncing_ = true;
    setWindowTitle(v.caption);
    formula_->setText(v.formula);
    // Writing an equal text would still move the cursor to the end and drop the selection and the
    // undo history.
    if (value_->text() != v.value)
        value_->setText(v.value);
    // Controls without a button, such as the list and the value field, have a null entry here and
    // are enabled separately below.
    for (int c = 0; c < kEditorControlCount; ++c)
        if (QAbstractButton* b = buttons_[static_cast<std::size_t>(c)])
            b->setEnabled(v.enabled[static_cast<std::size_t>(c)]);
    value_->setEnabled(v.isEnabled(C::werteingabeedit));
    list_->setEnabled(v.isEnabled(C::kurvenliste));
    menu_.item(QStringLiteral("NchstesBild1"))->setEnabled(v.isEnabled(C::NchstesBild1));
    button(C::execbtn)->setText(v.execCaption);

    // The list is refilled only when its texts differ, because clear() also loses the current row,
    // which listReleased() needs as its fallback.
    QStringList shown;
    for (int i = 0; i < list_->count(); ++i)
        shown << list_->item(i)->text();
    if (shown != v.list) {
        list_->clear();
        list_->addItems(v.list);
    }
    // Must come before the selection is restored: in SingleSelection mode, selecting a second row
    // drops the first.
    list_->setSelectionMode(v.multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    {
        // The blocker keeps the list from reporting these changes as selections by the user. Rows
        // without a flag count as not selected: with 5 rows and 3 flags, rows 3 and 4 are
        // deselected.
        const QSignalBlocker block(list_);
        for (int i = 0; i < list_->count(); ++i)
            list_->item(i)->setSelected(i < static_cast<int>(v.selected.size()) && v.selected[static_cast<std::size_t>(i)]);
    }
    // A widened list can reach over the controls to its right, which begin at x = 112, so it is
    // raised above them.
    list_->setGeometry(kListLeft, kListTop, v.listWidth, kListHeight);
    if (v.listWidth > kListWidthCurves)
        list_->raise();
    hint_->setText(v.hint);
    hint_->setVisible(v.hintVisible);
    zwerg_->setVisible(v.zwergVisible);
    zwerg_->setChecked(v.zwergChecked);
    // The focus moves only when the request number has changed, so an ordinary refresh does not
    // pull it away from the user. With focusSeen_ at 4, a view still at 4 leaves the focus alone,
    // while 5 sets it again even if the target is the same.
    if (v.focusRequests != focusSeen_) {
        focusSeen_ = v.focusRequests;
        switch (v.focus) {
        case EditorFocus::List:
            list_->setFocus();
            break;
        case EditorFocus::ValueEdit:
            value_->setFocus();
            // With the whole text selected, the next typed character replaces it.
            if (v.valueSelected)
                value_->selectAll();
            break;
        case EditorFocus::Editor:
            setFocus();
            break;
        case EditorFocus::None:
            break;
        }
    }
    syncing_ = false;
}

void TFormeleditor::activated(QMdiSubWindow* w)
{
    // A null window means no child is active, as when the program loses the focus. It leaves
    // lastActive_ unchanged: the sequence editor, null, editor gives one FormActivate, while
    // editor, curve window, editor gives two.
    if (!w)
        return;
    QMdiSubWindow* mine = subWindow();
    const bool arriving = w == mine && lastActive_ != mine;
    lastActive_ = w;
    // The editor is activated when it becomes the active child, not when the program comes back
    // from a message box. An activation while one of the editor's own steps runs (which gives
    // the focus back to it) takes effect after that step.
    if (arriving)
        QTimer::singleShot(0, this, [this] { act([this] { model_.FormActivate(); }); });
}

void TFormeleditor::listReleased(QPoint pos)
{
    int row = list_->indexAt(pos).row();
    // A release below the last row counts for the current row. If there is none either, the model
    // is not called.
    if (row < 0)
        row = list_->currentRow();
    if (row < 0)
        return;
    // The model gets one flag per row, copied before the step because sync() may refill the list
    // afterwards. With rows 0 and 2 of 4 selected it receives true, false, true, false.
    std::vector<bool> selected(static_cast<std::size_t>(list_->count()), false);
    for (int i = 0; i < list_->count(); ++i)
        selected[static_cast<std::size_t>(i)] = list_->item(i)->isSelected();
    act([&] { model_.kurvenlisteClick(row, selected); });
}

bool TFormeleditor::event(QEvent* e)
{
    // The parent changes when the editor is put into its sub window, which is the first moment the
    // frame's flags can be set. CustomizeWindowHint turns off the default title bar buttons and
    // leaves the caption.
    if (e->type() == QEvent::ParentChange) {
        // An MDI child without border icons: it closes with "Close" or "Ende".
        if (QMdiSubWindow* sub = subWindow())
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }
    return QWidget::event(e);
}

bool TFormeleditor::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == value_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Copied before the step, because sync() may put another text into the field. After
            // act() no member is touched, as the step may have closed the editor.
            const QString text = value_->text();
            act([&] { model_.werteingabeeditEnter(text); });
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            act([this] { model_.werteingabeeditEscape(); });
            return true;
        }
        const QString t = k->text();
        // Keys without a single printable character, such as Backspace or the arrows, go to the
        // line edit unchanged.
        if (t.size() == 1 && t[0].isPrint()) {
            QChar c = model_.werteingabeeditKey(t[0]);
            if (model_.view().valueUpperCase)
                c = c.toUpper();
            // An exchanged character is inserted here and the key swallowed, otherwise both would
            // appear. If the model returns its input and valueUpperCase is set, "a" is inserted as
            // "A", while "5" is unchanged and left to the line edit.
            if (c != t[0]) {
                value_->insert(QString(c));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TFormeleditor::keyPressEvent(QKeyEvent* e)
{
    // Arrives here when the editor itself has the focus or the focused child has ignored the key.
    // The step runs without act(), so no refresh follows.
    if (e->key() == Qt::Key_F1) {
        model_.FormKeyDown_F1();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFormeleditor::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Placed at the first show only, so a position the user chose later survives hiding and
    // showing.
    if (placed_)
        return;
    placed_ = true;
    if (QMdiSubWindow* sub = subWindow()) {
        const QWidget* client = main_.mdiArea()->viewport();
        // Measured from the right and bottom edges of the MDI area. In an area narrower than
        // kRightDistance or lower than kBottomDistance the difference is negative and becomes 0,
        // which keeps the title bar in reach.
        sub->move(std::max(0, client->width() - kRightDistance), std::max(0, client->height() - kBottomDistance));
    }
}

// --- The one editor --------------------------------------------------------------------------------

FormulaEditorWindows::FormulaEditorWindows(TMainForm& main)
    : QObject(&main), main_(main), model_(std::make_unique<FormulaEditorModel>(main.store(), main.settings()))
{
}

FormulaEditorWindows::~FormulaEditorWindows()
{
    // The editor's destructor still calls the model, so the window must go before the members,
    // model_ among them, are destroyed.
    delete window_;
}

TFormeleditor* FormulaEditorWindows::createWindow()
{
    // The same model serves each window created here; the editor's constructor runs FormCreate on
    // it again.
    window_ = new TFormeleditor(*model_, main_);
    return window_;
}

void FormulaEditorWindows::open()
{
    main_.openFormulaEditor();
}

FormulaEditorWindows* installFormulaEditor(TMainForm& main)
{
    auto* windows = new FormulaEditorWindows(main);
    // The factory is called later and keeps a plain pointer. As a child of the main window, the
    // object stays alive until that window deletes its children.
    main.setFormulaEditorFactory([windows](TMainForm&) -> QWidget* { return windows->createWindow(); });
    return windows;
}

} // namespace qvxview::ui
