/*
 * Puts sixteen name and value pairs into a narrow always-on-top window and ties its life on screen
 * to the main window's state. The host filters the main window's events; a change to minimised
 * activates the monitor, which sets the names once and starts the timer whose passes refresh the
 * values. The change back stops the timer and hides the window. The close box takes the same way:
 * it only restores the main window, and the state change that follows does the hiding.
 */
#include "zeptor/visualisation/ui/tfrmminimonitor.h"

#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/visualisation/visualis.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace zeptor {

namespace {

constexpr int kRow = 16;
constexpr int kFramePlacing = 100;   // ms after showing
constexpr int kPanelHeight = 8 + 8 * kRow + 4;

// Builds eight rows numbered from `first` and enters their labels in the shared arrays, whose
// index is one less: with `first` 9 the rows are 9 to 16 and fill slots 8 to 15. The labels belong
// to the panel as Qt children; the arrays only point to them.
QWidget* panel(QWidget* parent, const char* name, int first, std::array<QLabel*, 16>& names,
               std::array<QLabel*, 16>& values)
{
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFixedSize(96, kPanelHeight);
    for (int r = 0; r < 8; ++r) {
        const int k = first + r;
        auto* n = new QLabel(QStringLiteral("----"), p);
        n->setObjectName(QStringLiteral("lblVar") + QString::number(k));
        n->setGeometry(8, 8 + r * kRow, 32, 14);
        auto* v = new QLabel(QStringLiteral("-00.000"), p);
        v->setObjectName(QStringLiteral("lblWert") + QString::number(k));
        v->setGeometry(40, 8 + r * kRow, 45, 14);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (k % 2 == 0)
            for (QLabel* l : {n, v}) {
                QPalette pal = l->palette();
                pal.setColor(QPalette::WindowText, Qt::red);
                l->setPalette(pal);
            }
        names[static_cast<std::size_t>(k - 1)] = n;
        values[static_cast<std::size_t>(k - 1)] = v;
    }
    return p;
}

} // namespace

// `g` is kept by reference, so it must outlive the window.
TfrmMiniMonitor::TfrmMiniMonitor(const Pelk1glb& g, std::function<void()> restore)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint),
      g_(g), restore_(std::move(restore))
{
    setObjectName(QStringLiteral("frmMiniMonitor"));
    setWindowTitle(QStringLiteral("MiniMonitor"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont f = QApplication::font();
    f.setPointSize(8);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel(this, "pnlOben", 1, names_, values_));
    auto* middle = new QWidget(this);
    middle->setObjectName(QStringLiteral("pnlMitte"));
    middle->setFixedSize(96, 36);
    auto* icon = new QLabel(middle);
    icon->setPixmap(QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(24, 24)
                                                        : QApplication::windowIcon().pixmap(24, 24));
    icon->setGeometry(8, 6, 24, 24);
    auto* zeptor = new QLabel(QStringLiteral("Zeptor"), middle);
    zeptor->setGeometry(40, 10, 50, 16);
    layout->addWidget(middle);
    lower_ = panel(this, "pnlUnten", 9, names_, values_);
    layout->addWidget(lower_);
    // The window takes its size from the fixed parts: 96 wide and 140 + 36 + 140 = 316 high.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    move(0, 0);
    timer_ = new QTimer(this);
    timer_->setInterval(kPassInterval);
    connect(timer_, &QTimer::timeout, this, &TfrmMiniMonitor::pass);
}

TfrmMiniMonitor::~TfrmMiniMonitor()
{
    timer_->stop();
}

void TfrmMiniMonitor::AppMinimized()
{
    if (!MiniMonitor::showsWhenMinimized(g_))
        return;
    // Texts are filled in before the window appears, so it doesn't open with the placeholders.
    activate();
    show();
    raise();
    // The frame at the screen's corner, its title bar with the close box visible: once the
    // window manager has framed the window, its frame is known.
    QTimer::singleShot(kFramePlacing, this, [this] {
        // A restore within the delay has already hidden the window; then there is nothing to
        // place.
        if (isVisible())
            move(0, 0);
    });
}

void TfrmMiniMonitor::AppRestore()
{
    // Also runs after a minimise that AppMinimized declined, so it has to work on a monitor that
    // was not activated.
    deactivate();
    hide();
}

void TfrmMiniMonitor::activate()
{
    monitor_.activate(g_);
    lower_->setVisible(true);
    for (std::size_t k = 0; k < 16; ++k)
        names_[k]->setText(monitor_.lblVar[k]);
    // Shows the first values at once instead of one timer interval later.
    showTexts();
    timer_->start();
}

void TfrmMiniMonitor::deactivate()
{
    timer_->stop();
    monitor_.deactivate();
}

void TfrmMiniMonitor::pass()
{
    if (!monitor_.Aktiv)
        return;
    monitor_.refresh();
    showTexts();
}

void TfrmMiniMonitor::showTexts()
{
    for (std::size_t k = 0; k < 16; ++k)
        values_[k]->setText(monitor_.lblWert[k]);
}

void TfrmMiniMonitor::closeEvent(QCloseEvent* e)
{
    // The close box brings the program back; its restore hides the monitor.
    e->ignore();
    if (restore_)
        restore_();
}

MiniMonitorHost::MiniMonitorHost(TfrmZeptor& main, Visualis& v) : main_(main), v_(v)
{
    window_ = std::make_unique<TfrmMiniMonitor>(main.globals(), [this] {
        // Clears only the minimised bit, so a window that was maximised comes back maximised.
        main_.setWindowState((main_.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        main_.show();
        main_.raise();
        main_.activateWindow();
    });
    window_->monitor().attach(v_);
    main_.installEventFilter(this);
    // A main window already minimised here counts as no change; the monitor first appears at the
    // next minimise.
    minimised_ = main_.isMinimized();
}

MiniMonitorHost::~MiniMonitorHost()
{
    main_.removeEventFilter(this);
    // `window_` is destroyed after this body, so the hooks are cleared while the monitor still
    // exists; `v_` must still be alive too.
    v_.miniMonitorAktiv = nullptr;
    v_.miniMonitorText = nullptr;
}

// State changes also arrive for maximising, so the last state is compared and only a real switch
// acts. The event itself goes on to the main window.
bool MiniMonitorHost::eventFilter(QObject* o, QEvent* e)
{
    if (o == &main_ && e->type() == QEvent::WindowStateChange) {
        const bool minimised = main_.isMinimized();
        if (minimised && !minimised_)
            window_->AppMinimized();
        else if (!minimised && minimised_)
            window_->AppRestore();
        minimised_ = minimised;
    }
    return QObject::eventFilter(o, e);
}

} // namespace zeptor
