/*
 * Builds and drives a small tool window with six two-line steps and a progress gauge below them.
 * The constructor creates all widgets once; later calls only swap pixmaps, reveal the gauge panel
 * or pass numbers to the gauge. The same index runs through the status, marker and shown-picture
 * arrays, so the order of the RangeMarker values must match the order of the step texts. Release
 * is the normal end: it runs the hook, hides the window and deletes it later, while the destructor
 * runs the hook if release never came.
 */
#include "qvxview/analysis/ui/tfrmexpertmodell.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace qvxview::ui {

namespace {

constexpr int kPicture = 20; // status pictures are 20 x 20 pixels

// The two text lines of each step.
const std::array<std::array<const char*, 2>, kRangeMarkerCount> kStepTexts = {{
    {"Linke Grenze des Bereiches vor dem", "Eingangssprung festlegen."},
    {"Rechte Grenze des Bereiches vor dem", "Eingangssprung festlegen."},
    {"Linke Grenze des Bereiches nach dem", "Ausgleichsvorgang festlegen."},
    {"Rechte Grenze des Bereiches nach dem", "Ausgleichsvorgang festlegen."},
    {"Linke Grenze des Ausgleichsvorganges", "festlegen."},
    {"Rechte Grenze des Ausgleichsvorganges", "festlegen."},
}};

// The colours of the curve window's range markers: before the step, after it, dynamic.
const std::array<QColor, 3> kRangeColours = {QColor(0, 255, 0), QColor(255, 0, 0), QColor(255, 0, 255)};

// The outline runs clockwise from the shaft's upper left corner and mirrors about y = 10, the
// middle of the picture. The transparent ground lets the panel's colour show around it.
QPixmap arrowPicture()
{
    QPixmap p(kPicture, kPicture);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(2, 7);
    path.lineTo(10, 7);
    path.lineTo(10, 2);
    path.lineTo(18, 10);
    path.lineTo(10, 18);
    path.lineTo(10, 13);
    path.lineTo(2, 13);
    path.closeSubpath();
    g.fillPath(path, QColor(0, 0, 160));
    return p;
}

QPixmap tickPicture()
{
    QPixmap p(kPicture, kPicture);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0, 150, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.drawPolyline(QPolygonF({QPointF(3, 10), QPointF(8, 16), QPointF(17, 4)}));
    return p;
}

// A short vertical line in the colour of the range's markers.
QPixmap markerPicture(const QColor& c)
{
    // The line sits at x = 4, the middle of the nine columns, and stops one pixel short of the top
    // and bottom edges.
    QPixmap p(9, kPicture);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setPen(QPen(c, 2));
    g.drawLine(4, 1, 4, kPicture - 2);
    return p;
}

} // namespace

// --- The gauge ----------------------------------------------------------------------------------

TGauge::TGauge(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(sizeHint());
}

// A new maximum rescales the progress already set: 50 of 100 shows 50%, and after a change to 200
// it shows 25%.
void TGauge::setMaxValue(int maximum)
{
    max_ = maximum;
    changed();
}

void TGauge::setProgress(int progress)
{
    progress_ = progress;
    changed();
}

int TGauge::PercentDone() const
{
    // A maximum of zero or less would divide by zero or turn the sign, so it counts as nothing
    // done.
    if (max_ <= 0)
        return 0;
    // The product is formed in 64 bits, because 100 times a progress above about 21 million no
    // longer fits an int. The division cuts off, so 2 of 3 gives 66, and 100 appears only once the
    // progress reaches the maximum. Values outside the range are clamped: 150 of 100 gives 100,
    // and -5 gives 0.
    return static_cast<int>(std::clamp<long long>(100LL * progress_ / max_, 0, 100));
}

int TGauge::fillWidth() const
{
    // The frame takes one pixel on each side. At a width of 240 the fill has 238 pixels, so 50 of
    // 100 fills 119.
    const int inner = std::max(0, width() - 2);
    if (max_ <= 0)
        return 0;
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(inner) * progress_ / max_, 0, inner));
}

void TGauge::changed()
{
    // Only a visible change is painted, and at once: the search gives the event loop no turn.
    const int fill = fillWidth();
    // Fill and percentage are compared separately because either can move alone. With 238 inner
    // pixels and a maximum of 1000, going from 500 to 504 leaves both at 119 pixels and 50% and
    // paints nothing; 505 gives 120 pixels and repaints.
    const int percent = PercentDone();
    if (fill == shownFill_ && percent == shownPercent_)
        return;
    shownFill_ = fill;
    shownPercent_ = percent;
    if (isVisible()) {
        ++repaints_;
        repaint();
    }
}

void TGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A one-pixel pen draws the right and bottom edges of a rectangle just outside its size, so
    // the frame is shrunk by one to stay inside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, Qt::white);
    const int fill = fillWidth();
    p.fillRect(QRect(1, 1, fill, height() - 2), QColor(0, 0, 255));
    p.setPen(Qt::black);
    p.drawRect(r);
    const QString text = QString::number(PercentDone()) + QLatin1Char('%');
    // The text in black over white and in white over the fill.
    p.drawText(rect(), Qt::AlignCenter, text);
    // The same text is drawn again at the same place, but cut to the fill, so a digit crossing the
    // edge of the fill is white on its left part and black on its right.
    p.setClipRect(QRect(1, 1, fill, height() - 2));
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, text);
}

// --- The wizard ---------------------------------------------------------------------------------

TfrmExpertModell::TfrmExpertModell(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmExpertModell"));
    setWindowTitle(kWizardCaption);
    // Closing the window only hides it; the object stays alive until release() or its owner
    // deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    assistant_ = new QFrame(this);
    assistant_->setObjectName(QStringLiteral("pnlAssistent"));
    assistant_->setFrameShape(QFrame::Panel);
    assistant_->setFrameShadow(QFrame::Raised);
    auto* grid = new QGridLayout(assistant_);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(1);

    static const char* const kStatusNames[kRangeMarkerCount] = {"imgLeftVorSp", "imgRightVorSp", "imgLeftNachSp",
                                                                "imgRightNachSp", "imgLeftDyn", "imgRightDyn"};
    // Each border takes two grid rows: border 2 uses rows 4 and 5, with the pictures spanning both
    // and one text line in each.
    for (int i = 0; i < kRangeMarkerCount; ++i) {
        const std::size_t s = static_cast<std::size_t>(i);
        auto* status = new QLabel(assistant_);
        status->setObjectName(QString::fromLatin1(kStatusNames[i]));
        status->setFixedSize(kPicture, kPicture);
        status_[s] = status;
        auto* marker = new QLabel(assistant_);
        marker->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        // Halving the index gives the left and right border of a range the same colour: 0 and 1
        // take the first, 2 and 3 the second, 4 and 5 the third.
        marker->setPixmap(markerPicture(kRangeColours[s / 2]));
        markers_[s] = marker;
        const int row = 2 * i;
        grid->addWidget(status, row, 0, 2, 1, Qt::AlignVCenter);
        grid->addWidget(marker, row, 1, 2, 1, Qt::AlignVCenter);
        for (int line = 0; line < 2; ++line) {
            auto* l = new QLabel(QString::fromUtf8(kStepTexts[s][static_cast<std::size_t>(line)]), assistant_);
            lines_[2 * s + static_cast<std::size_t>(line)] = l;
            grid->addWidget(l, row + line, 2);
        }
        if (i + 1 < kRangeMarkerCount)
            grid->setRowMinimumHeight(row + 1, kPicture / 2 + 4);
    }
    outer->addWidget(assistant_);

    // The templates the drivers copy into the status pictures.
    arrow_ = new QLabel(this);
    arrow_->setObjectName(QStringLiteral("imgPfeil"));
    arrow_->setPixmap(arrowPicture());
    arrow_->hide();
    tick_ = new QLabel(this);
    tick_->setObjectName(QStringLiteral("imgOK"));
    tick_->setPixmap(tickPicture());
    tick_->hide();

    progressPanel_ = new QFrame(this);
    progressPanel_->setObjectName(QStringLiteral("pnlFortschritt"));
    progressPanel_->setFrameShape(QFrame::Panel);
    progressPanel_->setFrameShadow(QFrame::Raised);
    auto* pl = new QVBoxLayout(progressPanel_);
    pl->addWidget(new QLabel(QStringLiteral("Fortschritt:"), progressPanel_));
    gauge_ = new TGauge(progressPanel_);
    gauge_->setObjectName(QStringLiteral("ggeFortschritt"));
    gauge_->setMaxValue(100);
    pl->addWidget(gauge_);
    // Hidden until the sixth border, its place kept so that the window does not move.
    QSizePolicy keep = progressPanel_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progressPanel_->setSizePolicy(keep);
    outer->addWidget(progressPanel_);
    progressPanel_->hide();

    // This has to come last, since the size is computed from the finished layout, including the
    // space kept for the hidden progress panel.
    setFixedSize(sizeHint());
}

// Covers the case where the owner destroys the window without release(); the flag keeps the hook
// from running twice.
TfrmExpertModell::~TfrmExpertModell()
{
    if (!released_ && releaseHook_)
        releaseHook_();
}

QString TfrmExpertModell::stepText(RangeMarker item) const
{
    const std::size_t s = static_cast<std::size_t>(item);
    return lines_[2 * s]->text() + QLatin1Char(' ') + lines_[2 * s + 1]->text();
}

std::optional<WizardPicture> TfrmExpertModell::shownPicture(RangeMarker item) const
{
    return shown_[static_cast<std::size_t>(item)];
}

// Any picture other than Tick shows the arrow. The choice is also noted in shown_, because
// shownPicture() answers from there and not from the pixmap.
void TfrmExpertModell::setItemPicture(RangeMarker item, WizardPicture picture)
{
    const std::size_t s = static_cast<std::size_t>(item);
    const QLabel* from = picture == WizardPicture::Tick ? tick_ : arrow_;
    status_[s]->setPixmap(from->pixmap());
    shown_[s] = picture;
}

// The repaint draws the panel before the caller goes on; a queued paint would wait until the event
// loop runs again.
void TfrmExpertModell::showProgress()
{
    progressPanel_->show();
    repaint();
}

void TfrmExpertModell::release()
{
    if (released_)
        return;
    // The flag is set before the hook runs, so a hook that calls release() again returns at once.
    released_ = true;
    if (releaseHook_)
        releaseHook_();
    hide();
    // Deletion waits for the event loop, so callers still on the stack return into a living
    // object.
    deleteLater();
}

void TfrmExpertModell::setMaximum(int maximum)
{
    gauge_->setMaxValue(maximum);
}

void TfrmExpertModell::setProgress(int progress)
{
    gauge_->setProgress(progress);
}

} // namespace qvxview::ui
