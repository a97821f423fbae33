/*
 * Builds the link window and the transfer dialog and connects them, through LinkHost, to MsLink.
 * Control runs both ways: menu handlers and the window's buttons call the link, and the link calls
 * back through LinkUi to open, fill and close the windows. Both windows are held by QPointer, and
 * calls that fill or show a window that is not there do nothing. installLink sets it all up: it
 * creates the host, gives the link its settings source and transport factories, then registers the
 * commands.
 */
#include "zeptor/link/ui/tfrmmslink.h"

#include "zeptor/link/serialtransport.h"
#include "zeptor/link/ui/link80c166.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/translator/ui/tfdlgtranslator.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>

namespace zeptor {

namespace {

void centre(QWidget* w)
{
    if (QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

QPixmap markPixmap(QWidget* w, LinkMark m)
{
    // Any mark but Ok gives the cross, so the caller has to sort out LinkMark::None beforehand, as
    // setStatusLine does.
    const QStyle::StandardPixmap p = m == LinkMark::Ok ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton;
    return w->style()->standardIcon(p).pixmap(20, 20);
}

} // namespace

// ---- The link window ----------------------------------------------------------------------------

TfrmMSLink::TfrmMSLink(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMSLink"));
    setWindowTitle(linktext::kCaption);
    // Not modal, so the main window stays usable while the link is at work.
    setModal(false);
    resize(282, 223);
    auto* v = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("Label5"));
    heading_->setAlignment(Qt::AlignCenter);
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    v->addWidget(heading_);
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        auto* img = new QLabel(this);
        img->setObjectName(QStringLiteral("Image") + QString::number(i + 1));
        img->setFixedSize(41, 21);
        img->setAlignment(Qt::AlignCenter);
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("Label") + QString::number(i + 1));
        row->addWidget(img);
        row->addWidget(l, 1);
        v->addLayout(row);
        // The arrays count from 0 and the object names from 1: "Label1" is labels_[0]. The result
        // line "Label4" has no image and goes into labels_[3] below.
        images_[static_cast<std::size_t>(i)] = img;
        labels_[static_cast<std::size_t>(i)] = l;
    }
    auto* result = new QLabel(this);
    result->setObjectName(QStringLiteral("Label4"));
    result->setAlignment(Qt::AlignCenter);
    result->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    labels_[3] = result;
    v->addWidget(result);
    auto* buttons = new QHBoxLayout;
    retry_ = new QPushButton(linktext::kRetry, this);
    retry_->setObjectName(QStringLiteral("retrybtn"));
    // Disabled until the link allows a retry through setRetryEnabled.
    retry_->setEnabled(false);
    cancel_ = new QPushButton(linktext::kCancel, this);
    cancel_->setObjectName(QStringLiteral("cancelbtn"));
    buttons->addWidget(retry_);
    buttons->addWidget(cancel_);
    v->addLayout(buttons);
    connect(retry_, &QPushButton::clicked, this, &TfrmMSLink::retryClicked);
    connect(cancel_, &QPushButton::clicked, this, &TfrmMSLink::cancelClicked);
    centre(this);
}

// QDialog::reject is not called, so Escape and the close box leave the window open and merely
// report the wish. The link decides, and the window goes away through LinkHost::destroyWindow.
void TfrmMSLink::reject()
{
    // The window's close box is "Abbrechen".
    emit cancelClicked();
}

void TfrmMSLink::setStatusLine(const StatusLine& line)
{
    if (line.label != LinkLabel::None) {
        // Relies on LinkLabel numbering its labels from 1 to 4, with None outside that range:
        // value 4 gives labels_[3], the result line.
        QLabel* l = labels_[static_cast<std::size_t>(static_cast<int>(line.label) - 1)];
        l->setText(line.text);
        l->show();
    }
    // Text and mark are independent: a line may change one and leave the other as it was. show()
    // is needed because clearStatusLines hides the images.
    if (line.image > 0 && line.mark != LinkMark::None) {
        QLabel* img = images_[static_cast<std::size_t>(line.image - 1)];
        img->setPixmap(markPixmap(this, line.mark));
        img->show();
    }
}

void TfrmMSLink::clearStatusLines()
{
    for (QLabel* img : images_) {
        img->clear();
        img->hide();
    }
    // Just the result line is emptied; the three step labels keep their text until setStatusLine
    // writes over it.
    labels_[3]->clear();
}

// Leaves the heading as the sole content. Nothing here brings the rest back as a whole; the full
// layout comes with a new window from createWindow.
void TfrmMSLink::setHangUpLayout()
{
    for (QLabel* l : labels_)
        l->hide();
    for (QLabel* img : images_)
        img->hide();
    retry_->hide();
    cancel_->hide();
    setFixedHeight(90);
}

// ---- The transfer dialog ------------------------------------------------------------------------

TfdlgGrafCmd::TfdlgGrafCmd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fdlgGrafCmd"));
    setWindowTitle(linktext::kTransferCaption);
    // Set before the dialog is shown, because changing the flags of a visible window hides it.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    resize(360, 301);
    auto* v = new QVBoxLayout(this);
    auto* bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setFixedHeight(40);
    auto* bv = new QVBoxLayout(bevel);
    gauge_ = new QProgressBar(bevel);
    gauge_->setObjectName(QStringLiteral("ggeGrafCmd"));
    gauge_->setFixedHeight(20);
    gauge_->setTextVisible(false);
    gauge_->setValue(0);
    gauge_->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: blue; }"));
    bv->addWidget(gauge_);
    v->addWidget(bevel);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("mmoMSText"));
    memo_->setReadOnly(true);
    v->addWidget(memo_, 1);
    centre(this);
}

// openTransferDialog calls this on a new dialog before showing it, so the window appears at its
// final height.
void TfdlgGrafCmd::setMemoVisible(bool visible)
{
    memo_->setVisible(visible);
    if (!visible)
        setFixedHeight(95);
}

// ---- The host -----------------------------------------------------------------------------------

LinkHost::LinkHost(TfrmZeptor& main, LinkVisualisation* visualisation)
    : QObject(&main), main_(main), link_(std::make_unique<MsLink>(main.globals(), main.state(), *this))
{
    // The link receives this object as its LinkUi while window_, transfer_ and cursorDepth_ are
    // not yet constructed, as they are declared after link_. MsLink's constructor must therefore
    // not call back into the host.
    setObjectName(QStringLiteral("LinkHost"));
    link_->setVisualisation(visualisation);
}

LinkHost::~LinkHost()
{
    // The link goes first, while the windows and the LinkUi methods it may call still exist. A
    // window already deleted by its parent reads as null in the QPointer, and deleting null does
    // nothing.
    link_.reset();
    delete window_.data();
    delete transfer_.data();
}

void LinkHost::createWindow()
{
    delete window_.data();
    auto* w = new TfrmMSLink(&main_);
    // The connections end with the window, so a new one starts with its own single pair and a
    // click reaches the link once.
    connect(w, &TfrmMSLink::retryClicked, this, [this] { link_->retrybtnClick(); });
    connect(w, &TfrmMSLink::cancelClicked, this, [this] { link_->cancelbtnClick(); });
    window_ = w;
}

void LinkHost::destroyWindow()
{
    if (window_) {
        window_->hide();
        // Deletion waits for the event loop because the call can come from a click on this
        // window's own button, whose signal is still being delivered. Clearing the pointer below
        // makes the window count as gone at once.
        window_->deleteLater();
    }
    window_.clear();
}

void LinkHost::showWindow(bool visible)
{
    if (!window_)
        return;
    if (visible) {
        window_->show();
        window_->raise();
    } else {
        window_->hide();
    }
}

void LinkHost::setHeading(const QString& text)
{
    if (window_)
        window_->Label5()->setText(text);
}

void LinkHost::setStatusLine(const StatusLine& line)
{
    if (window_)
        window_->setStatusLine(line);
}

void LinkHost::clearStatusLines()
{
    if (window_)
        window_->clearStatusLines();
}

void LinkHost::setRetryEnabled(bool enabled)
{
    if (window_)
        window_->retrybtn()->setEnabled(enabled);
}

void LinkHost::setHangUpLayout()
{
    if (window_)
        window_->setHangUpLayout();
}

void LinkHost::openTransferDialog(const QString& caption, bool memoVisible)
{
    // A dialog still open is replaced, so there is one at most. With an empty caption the new one
    // keeps the title from its constructor.
    delete transfer_.data();
    auto* d = new TfdlgGrafCmd(&main_);
    if (!caption.isEmpty())
        d->setWindowTitle(caption);
    d->setMemoVisible(memoVisible);
    d->show();
    transfer_ = d;
}

void LinkHost::closeTransferDialog()
{
    if (transfer_)
        transfer_->deleteLater();
    // transferDialogOpen() reads this pointer and so turns false at once, although the dialog
    // itself is deleted later.
    transfer_.clear();
}

void LinkHost::addTransferLines(const QStringList& lines)
{
    if (transfer_)
        for (const QString& l : lines)
            transfer_->mmoMSText()->appendPlainText(l);
}

void LinkHost::setTransferGauge(int position, int maximum)
{
    if (!transfer_)
        return;
    QProgressBar* g = transfer_->ggeGrafCmd();
    // At least 1, because a QProgressBar with the range 0 to 0 shows a busy animation. The value
    // is clamped since QProgressBar ignores one outside its range: position 120 of 100 shows as
    // 100, position 5 of 0 as 1 of 1.
    if (g->maximum() != maximum)
        g->setMaximum(std::max(1, maximum));
    g->setValue(std::clamp(position, 0, g->maximum()));
}

void LinkHost::setStatusPanel(int panel, const QString& text)
{
    main_.setStatusText(panel, text);
}

void LinkHost::setModemConnected(bool up)
{
    main_.setModemConnected(up);
}

bool LinkHost::modemConnected() const
{
    return main_.shell().view().modemConnected;
}

void LinkHost::setFatal(bool fatal)
{
    // An empty style sheet gives the status bar its normal look back.
    main_.statusBar()->setStyleSheet(fatal ? QStringLiteral("QStatusBar { background: red; }") : QString());
    main_.setStatusText(5, fatal ? linktext::kFatal : QString());
}

void LinkHost::setBusyCursor(bool busy)
{
    // The depth is 0 or 1, not a nesting count: busy true, true, false pushes one cursor and pops
    // it, so the first false ends the wait cursor.
    if (busy && cursorDepth_ == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorDepth_ = 1;
    } else if (!busy && cursorDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        cursorDepth_ = 0;
    }
}

void LinkHost::showErrorPanel(const ErrorPanelState& s)
{
    QWidget* p = main_.errorpanel();
    if (!p)
        return;
    if (auto* caption = p->findChild<QLabel*>(QStringLiteral("errorpanelCaption")))
        caption->setText(s.caption);
    p->setProperty("tag", s.tag);
    p->setFixedHeight(s.height);
    p->setVisible(s.visible);
}

void LinkHost::closeMainWindow()
{
    // Queued, so that the link code making this call returns before the main window begins to
    // close.
    QMetaObject::invokeMethod(&main_, [m = &main_] { m->close(); }, Qt::QueuedConnection);
}

void LinkHost::install(TfdlgTranslator* translator)
{
    main_.setHandler(QStringLiteral("Zustand1Click"), [this] { link_->start(LinkContext::StateRead); });
    main_.setHandler(QStringLiteral("Visualisierung1Click"), [this] { link_->start(LinkContext::Visualisation); });
    main_.setHandler(QStringLiteral("Modemverbindungabbauen1Click"), [this] { link_->hangUpCommand(); });
    // Without a translator the state, visualisation and hang-up commands still work; just the
    // program transfer and the reference file reader stay unset.
    if (translator) {
        // OK of a translation for the controller: the transfer proper (Anwenderprogramm_neu).
        translator->setProgramTransfer([this] { link_->start(LinkContext::ProgramTransfer, true); });
        // The code generator is fetched at the time of the call, as there may be none.
        link_->setReadRefFile([translator] {
            if (TCodeGenerator* cg = translator->codeGenerator())
                cg->ReadRefFile();
        });
    }
}

LinkHost* installLink(TfrmZeptor& main, TfdlgTranslator* translator, LinkVisualisation* visualisation)
{
    auto* host = new LinkHost(main, visualisation);
    MsLink& link = host->link();
    TfrmZeptor* m = &main;
    // The ini file is read at each request, so changed settings apply to the next link. The
    // lambdas hold the main window's pointer, which stays valid as the host is its child.
    link.setSettingsSource([m] { return readLinkSettings(m->shell().ini()); });
    link.setSerialFactory([](const QString& device, std::uint32_t baud) { return std::make_unique<SerialTransport>(device, baud); });
    link.setTelephonyFactory([m](int device) -> std::unique_ptr<TelephonyLine> {
        const LinkSettings settings = readLinkSettings(m->shell().ini());
        // The index comes from outside and may be stale: with two devices configured 0 and 1 are
        // valid, while -1 or 2 gives no line.
        if (device < 0 || device >= static_cast<int>(settings.telephony.size()))
            return nullptr;
        const TelephonyDevice& d = settings.telephony[static_cast<std::size_t>(device)];
        return std::make_unique<ModemTelephonyLine>(d, std::make_unique<SerialTransport>(d.device, d.baud));
    });
    host->install(translator);
    install80C166(*host, main, translator);
    return host;
}

} // namespace zeptor
