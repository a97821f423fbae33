/*
 * Shows a plotter model as Qt widgets and passes user input back to it. Mouse events and button
 * clicks go to the model, which reports changes as flags; button and title changes are applied at
 * once, the others are collected until sync applies them to the child widgets. Drawing takes a
 * separate path: the model's canvas queues operations, and the image widget plays them into a
 * stored picture that its paint event copies to the screen. The model holds positions, texts and
 * states, and the widgets only mirror them.
 */
#include "controls/xyplot/ui/txyplotter.h"

#include "common/ui/tcolorqt.h"
#include "controls/xyplot/ui/xyglyphs.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace xyplot {

namespace {

QColor toQColor(TColor c)
{
    return ddc::toQColor(c);
}

MouseButton toButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    // Every button other than right and middle counts as left, extra side buttons included.
    default: return MouseButton::Left;
    }
}

// Child widgets cannot stand far outside their parent; positions are kept within this range.
int widgetCoord(int v)
{
    return std::clamp(v, -30000, 30000);
}

QRect toQRect(const PixRect& r)
{
    return QRect(widgetCoord(r.left), widgetCoord(r.top), std::max(0, r.width), std::max(0, r.height));
}

// Clips the segment to the rectangle [x0, x1] x [y0, y1] (Liang-Barsky); false when nothing is left.
bool clipSegment(double& ax, double& ay, double& bx, double& by, double x0, double y0, double x1, double y1)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    double t0 = 0.0;
    double t1 = 1.0;
    // One entry per edge, in the order left, right, top, bottom. The line meets an edge at t = q /
    // p, where t runs from 0 at the start to 1 at the end. With p zero the segment is parallel to
    // the edge, and a negative q then means it lies wholly outside.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p enters the rectangle and can raise t0, a positive one leaves it and can
        // lower t1. From x = -10 to 10 against x0 = -2, p is -20 and q is -8, so t is 0.4 and the
        // start moves to x = -2.
        if (p[i] < 0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
    }
    // The start is copied because ax and ay are overwritten before the new end is computed from
    // them.
    const double sx = ax, sy = ay;
    ax = sx + t0 * dx;
    ay = sy + t0 * dy;
    bx = sx + t1 * dx;
    by = sy + t1 * dy;
    return true;
}

QFont canvasFont(const QFont& base)
{
    QFont f = base;
    f.setPixelSize(11);
    return f;
}

} // namespace

// --- XYImage ------------------------------------------------------------------------------------

XYImage::XYImage(TXYPlotter* plotter, QWidget* parent) : QWidget(parent), plotter_(plotter)
{
    // Qt then skips erasing the background, which requires paintEvent to cover the whole widget;
    // its white fill does that where the picture is smaller.
    setAttribute(Qt::WA_OpaquePaintEvent);
    picture_ = QImage(1, 1, QImage::Format_RGB32);
    picture_.fill(Qt::white);
}

XYCanvas& XYImage::Canvas()
{
    return plotter_->plot_.canvas();
}

const QImage& XYImage::Picture()
{
    // Pending operations are drawn first, so the caller sees the current state. The reference is
    // to the live picture, which later flushes change.
    flush();
    return picture_;
}

void XYImage::flush()
{
    // The picture has the canvas's size and keeps what it shows when that changes.
    const QSize size(std::max(1, Canvas().width()), std::max(1, Canvas().height()));
    if (size != picture_.size()) {
        QImage next(size, QImage::Format_RGB32);
        next.fill(Qt::white);
        QPainter p(&next);
        p.drawImage(0, 0, picture_);
        // The painter must release the new image before it is moved into picture_.
        p.end();
        picture_ = std::move(next);
    }
    std::vector<DrawOp> ops = Canvas().takePending();
    if (ops.empty())
        return;
    const int w = picture_.width();
    const int h = picture_.height();
    QPainter p(&picture_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(canvasFont(font()));
    std::vector<QLineF> lines;
    TColor lineColor = clBlack;
    // Consecutive lines of one colour are gathered and drawn in one call. The batch is emptied
    // before a colour change and before any other operation, so the drawing order stays that of
    // the queue.
    auto drawLines = [&] {
        if (lines.empty())
            return;
        QPen pen(toQColor(lineColor), 0);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLines(lines.data(), static_cast<int>(lines.size()));
        lines.clear();
    };
    for (const DrawOp& op : ops) {
        if (op.kind == DrawOp::Kind::Line) {
            if (op.x1 == op.x2 && op.y1 == op.y2)
                continue;
            if (!lines.empty() && op.color != lineColor)
                drawLines();
            lineColor = op.color;
            double ax = op.x1, ay = op.y1, bx = op.x2, by = op.y2;
            // Clipping keeps very large coordinates away from the painter. The margin of 2 pixels
            // puts the cut ends outside the visible picture.
            if (clipSegment(ax, ay, bx, by, -2.0, -2.0, w + 2.0, h + 2.0))
                lines.emplace_back(ax, ay, bx, by);
            continue;
        }
        drawLines();
        switch (op.kind) {
        case DrawOp::Kind::Clear:
            p.fillRect(0, 0, w, h, Qt::white);
            p.setPen(QPen(toQColor(op.color), 0));
            p.setBrush(Qt::NoBrush);
            // A one-pixel outline covers one column and one row more than the size given, hence
            // the minus one.
            p.drawRect(0, 0, w - 1, h - 1);
            break;
        case DrawOp::Kind::Rectangle: {
            // The corners may come in any order. Clamping to 16 pixels outside the picture, not to
            // its edge, keeps a border that lies outside from appearing as a line along the edge.
            const int x1 = std::clamp(std::min(op.x1, op.x2), -16, w + 16);
            const int x2 = std::clamp(std::max(op.x1, op.x2), -16, w + 16);
            const int y1 = std::clamp(std::min(op.y1, op.y2), -16, h + 16);
            const int y2 = std::clamp(std::max(op.y1, op.y2), -16, h + 16);
            if (x2 - x1 < 1 || y2 - y1 < 1)
                break;
            p.setPen(QPen(toQColor(op.color), 0));
            p.setBrush(Qt::white);
            // The right and bottom corners are exclusive: x from 10 to 20 paints columns 10 to 19.
            p.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
            break;
        }
        case DrawOp::Kind::Text: {
            // The wide allowance on the left lets a long text that starts outside still show its
            // end.
            if (op.x1 > w || op.y1 > h || op.x1 < -4000 || op.y1 < -100)
                break;
            const QFontMetrics fm(p.font());
            const QRect r(op.x1, op.y1, fm.horizontalAdvance(op.text), fm.height());
            p.fillRect(r, Qt::white);
            p.setPen(toQColor(op.color));
            // drawText expects the baseline, while the operation gives the top of the text.
            p.drawText(op.x1, op.y1 + fm.ascent(), op.text);
            break;
        }
        case DrawOp::Kind::Line:
            break;
        }
    }
    drawLines();
}

void XYImage::paintEvent(QPaintEvent*)
{
    flush();
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, picture_);
}

void XYImage::resizeEvent(QResizeEvent*)
{
    // Only a repaint is needed, as the picture takes its size from the canvas and not from this
    // widget.
    update();
}

void XYImage::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    plotter_->plot_.ImgMouseDown(pos.x(), pos.y());
    // Applies the model's reaction at once instead of waiting for the queued call.
    plotter_->sync();
}

void XYImage::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    plotter_->plot_.ImgMouseMove(pos.x(), pos.y());
    plotter_->sync();
}

void XYImage::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    plotter_->plot_.ImgMouseUp(pos.x(), pos.y());
    plotter_->sync();
}

// --- XYMarker -----------------------------------------------------------------------------------

XYMarker::XYMarker(TXYPlotter* plotter, QWidget* parent) : QWidget(parent), plotter_(plotter) {}

void XYMarker::paintEvent(QPaintEvent*)
{
    // The state is read afresh at each paint, so applyMarker only has to request an update when
    // the colour or shape changes.
    const MarkerState& m = plotter_->plot_.marker();
    QPainter p(this);
    p.setPen(QPen(toQColor(m.pen), 0));
    p.setBrush(Qt::white);
    if (m.circle) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawEllipse(0, 0, width() - 1, height() - 1);
    } else if (width() <= 1) {
        p.drawLine(0, 0, 0, height() - 1);
    } else {
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
}

void XYMarker::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // The position is relative to the marker itself, and the sync that follows may move the marker
    // under the pointer.
    plotter_->plot_.CursorMouseDown(pos.x(), pos.y());
    plotter_->sync();
}

void XYMarker::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    plotter_->plot_.CursorMouseMove(pos.x(), pos.y());
    plotter_->sync();
}

void XYMarker::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    plotter_->plot_.CursorMouseUp(toButton(e->button()), pos.x(), pos.y());
    plotter_->sync();
}

// --- TXYPlotter ---------------------------------------------------------------------------------

TXYPlotter::TXYPlotter(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    setMouseTracking(true);

    pnlTitel = new QFrame(this);
    pnlTitel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlTitel->setMouseTracking(true);
    lblTitel = new QLabel(pnlTitel);
    lblTitel->setMouseTracking(true);
    lblTitel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Each row ties a button member to its hint, its glyph and the model method that a click runs.
    struct Def {
        QToolButton** member;
        const char* hint;
        const char* glyph;
        void (XYPlotter::*handler)();
    };
    const Def defs[kButtonCount] = {
        {&sbnReset, "Neustart mit Autoskalierung", "XY_START", &XYPlotter::sbnResetClick},
        {&sbnStop, "Stop", "XY_STOP", &XYPlotter::sbnStopClick},
        {&sbnWeiter, "Weiter", "XY_WEITER", &XYPlotter::sbnWeiterClick},
        {&sbnLaden, "Figur laden...", "XY_LADEN", &XYPlotter::sbnLadenClick},
        {&sbnSpeichern, "Figur speichern...", "XY_SPEICHERN", &XYPlotter::sbnSpeichernClick},
    };
    for (const Def& d : defs) {
        auto* b = new QToolButton(pnlTitel);
        b->setToolTip(QString::fromUtf8(d.hint));
        b->setIcon(xyGlyph(d.glyph));
        b->setAutoRaise(true);
        // A click on a button leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->installEventFilter(this);
        // The handler is copied because the table is gone once the constructor returns.
        const auto handler = d.handler;
        connect(b, &QToolButton::clicked, this, [this, handler] {
            (plot_.*handler)();
            sync();
        });
        *d.member = b;
    }

    pnlImage = new QFrame(this);
    pnlImage->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlImage->setMouseTracking(true);
    Img = new XYImage(this, pnlImage);
    // Labels are numbered from 1 here and in the calls to the model.
    for (int i = 1; i <= 6; ++i) {
        auto* l = new QLabel(pnlImage);
        l->setWordWrap(false);
        l->hide();
        l->installEventFilter(this);
        if (i == 2 || i == 5) {
            QPalette pal = l->palette();
            pal.setColor(QPalette::WindowText, Qt::red);
            l->setPalette(pal);
        }
        lblWerte[static_cast<std::size_t>(i)] = l;
    }
    shpMarkierung = new XYMarker(this, pnlImage);
    shpMarkierung->hide();

    for (QWidget* w : {static_cast<QWidget*>(pnlTitel), static_cast<QWidget*>(lblTitel), static_cast<QWidget*>(pnlImage)})
        w->installEventFilter(this);

    FTitelFont = font();
    lblTitel->setFont(FTitelFont);
    // The label height goes in before the control size, so that the layout for that size can use
    // it.
    plot_.setLabelHeight(QFontMetrics(lblWerte[1]->font()).height());
    // Lets the canvas have its queued operations drawn into the picture without a paint event.
    plot_.canvas().setFlushHook([this] { Img->flush(); });
    plot_.setListener(this);
    resize(XYPlotter::kDefaultWidth, XYPlotter::kDefaultHeight);
    plot_.setControlSize(width(), height());
    // All flags are set so that the first sync brings every child into line with the model,
    // whatever was reported during construction.
    pending_ = ~0u;
    sync();
}

TXYPlotter::~TXYPlotter()
{
    // The model is destroyed after this body has run, and by then it must not call back into a
    // widget that is being taken down.
    plot_.setListener(nullptr);
    plot_.canvas().setFlushHook({});
}

void TXYPlotter::SetTitelFont(const QFont& font)
{
    FTitelFont = font;
    lblTitel->setFont(font);
    applyTitle();
}

void TXYPlotter::setLoeschanzahl(int n)
{
    // Limited before the cast, so 40000 becomes 32767 and does not wrap to -25536.
    plot_.setLoeschanzahl(static_cast<std::int16_t>(std::clamp(n, -32768, 32767)));
}

void TXYPlotter::SetSpeichertiefe(int n)
{
    plot_.SetSpeichertiefe(static_cast<std::int16_t>(std::clamp(n, -32768, 32767)));
}

QToolButton* TXYPlotter::button(Button b) const
{
    switch (b) {
    case Button::Reset: return sbnReset;
    case Button::Stop: return sbnStop;
    case Button::Weiter: return sbnWeiter;
    case Button::Laden: return sbnLaden;
    case Button::Speichern: return sbnSpeichern;
    }
    return nullptr;
}

void TXYPlotter::plotterChanged(unsigned changes)
{
    // This button is the last one created, so once it is set the other four exist too.
    if (!sbnSpeichern)
        return;  // still building the children
    if (changes & XYPlotter::ButtonsChanged)
        applyButtons();
    if (changes & XYPlotter::TitleChanged)
        applyTitle();
    pending_ |= changes & ~(XYPlotter::ButtonsChanged | XYPlotter::TitleChanged);
    // A burst of changes leads to a single queued sync, which handles all flags gathered by then.
    if (pending_ && !syncQueued_) {
        syncQueued_ = true;
        QMetaObject::invokeMethod(this, &TXYPlotter::sync, Qt::QueuedConnection);
    }
}

void TXYPlotter::sync()
{
    syncQueued_ = false;
    // The flags are taken and cleared first, so a change reported while they are being applied is
    // kept for the next sync.
    const unsigned f = pending_;
    pending_ = 0;
    if (f & XYPlotter::ButtonsChanged)
        applyButtons();
    if (f & XYPlotter::TitleChanged)
        applyTitle();
    // The layout comes before labels and marker, and a layout change refreshes both even when
    // their own flags are not set.
    if (f & XYPlotter::LayoutChanged)
        applyLayout();
    if (f & (XYPlotter::LabelsChanged | XYPlotter::LayoutChanged))
        applyLabels();
    if (f & (XYPlotter::MarkerChanged | XYPlotter::LayoutChanged))
        applyMarker();
    if (f & XYPlotter::ImageChanged)
        Img->update();
}

void TXYPlotter::applyButtons()
{
    // setEnabled raises EnabledChange, which eventFilter would otherwise send back to the model as
    // if a window had made the change.
    applyingButtons_ = true;
    for (int b = 0; b < kButtonCount; ++b)
        button(static_cast<Button>(b))->setEnabled(plot_.buttonEnabled(static_cast<Button>(b)));
    applyingButtons_ = false;
}

void TXYPlotter::applyTitle()
{
    lblTitel->setText(plot_.TitelText());
    const int h = QFontMetrics(lblTitel->font()).height();
    // The width comes from the title panel, so applyLayout calls this again after it has resized
    // that panel.
    lblTitel->setGeometry(1, 1, std::max(0, pnlTitel->width() - 2), h);
}

void TXYPlotter::applyLayout()
{
    const PixRect t = plot_.titleRect();
    pnlTitel->setGeometry(toQRect(t));
    applyTitle();
    for (int b = 0; b < kButtonCount; ++b) {
        QToolButton* btn = button(static_cast<Button>(b));
        btn->setGeometry(toQRect(plot_.buttonRect(static_cast<Button>(b))));
        btn->setIconSize(QSize(16, 16));
        // The title label spans the panel, so the buttons are raised above it to stay visible and
        // clickable.
        btn->raise();
    }
    pnlImage->setGeometry(toQRect(plot_.imagePanelRect()));
    Img->setGeometry(toQRect(plot_.imgRect()));
}

void TXYPlotter::applyLabels()
{
    for (int i = 1; i <= 6; ++i) {
        QLabel* l = lblWerte[static_cast<std::size_t>(i)];
        const QString text = plot_.labelText(i);
        if (l->text() != text)
            l->setText(text);
        Qt::Alignment a = Qt::AlignVCenter;
        switch (plot_.labelAlign(i)) {
        case LabelAlign::Left: a |= Qt::AlignLeft; break;
        case LabelAlign::Center: a |= Qt::AlignHCenter; break;
        case LabelAlign::Right: a |= Qt::AlignRight; break;
        }
        l->setAlignment(a);
        l->setGeometry(toQRect(plot_.labelRect(i)));
        l->setVisible(plot_.labelsVisible());
    }
}

void TXYPlotter::applyMarker()
{
    const MarkerState& m = plot_.marker();
    // At least one pixel each way, so a marker of zero width remains visible as a line.
    shpMarkierung->setGeometry(widgetCoord(m.left), widgetCoord(m.top), std::clamp(m.width, 1, 30000), std::clamp(m.height, 1, 30000));
    shpMarkierung->setVisible(m.visible);
    if (m.visible)
        shpMarkierung->raise();
    shpMarkierung->update();
}

bool TXYPlotter::eventFilter(QObject* watched, QEvent* event)
{
    // Buttons that a window enables or disables directly tell the model (their own state, not
    // that of a disabled window around them).
    for (int b = 0; b < kButtonCount; ++b) {
        QToolButton* btn = button(static_cast<Button>(b));
        if (watched == btn) {
            // The attribute is set only when the button itself was disabled. If its window is
            // disabled instead, the event still arrives but the attribute stays clear, and the
            // model keeps the button enabled.
            if (event->type() == QEvent::EnabledChange && !applyingButtons_)
                plot_.setButtonEnabled(static_cast<Button>(b), !btn->testAttribute(Qt::WA_ForceDisabled));
            return QFrame::eventFilter(watched, event);
        }
    }
    const QEvent::Type t = event->type();
    const bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease ||
                       t == QEvent::MouseButtonDblClick;
    if (!mouse)
        return QFrame::eventFilter(watched, event);
    for (int i = 1; i <= 6; ++i)
        if (watched == lblWerte[static_cast<std::size_t>(i)])
            return true;  // the value labels take no mouse events
    if (watched == pnlTitel || watched == lblTitel || watched == pnlImage) {
        auto* e = static_cast<QMouseEvent*>(event);
        // The position is relative to the watched child, not to the whole plotter.
        const QPoint pos = e->position().toPoint();
        switch (t) {
        case QEvent::MouseButtonPress: emit OnMouseDown(this, e->button(), e->modifiers(), pos.x(), pos.y()); break;
        case QEvent::MouseMove: emit OnMouseMove(this, e->modifiers(), pos.x(), pos.y()); break;
        case QEvent::MouseButtonRelease: emit OnMouseUp(this, e->button(), e->modifiers(), pos.x(), pos.y()); break;
        case QEvent::MouseButtonDblClick: emit OnDblClick(this); break;
        default: break;
        }
        // Consumed here, because an event passed on to the plotter would emit the same signal a
        // second time.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TXYPlotter::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    plot_.setControlSize(width(), height());
    // The children are moved within the same resize, not in a later pass of the event loop.
    sync();
}

void TXYPlotter::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    emit OnMouseDown(this, e->button(), e->modifiers(), pos.x(), pos.y());
}

void TXYPlotter::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    emit OnMouseMove(this, e->modifiers(), pos.x(), pos.y());
}

void TXYPlotter::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    emit OnMouseUp(this, e->button(), e->modifiers(), pos.x(), pos.y());
    if (rect().contains(pos))
        emit OnClick(this);
}

void TXYPlotter::mouseDoubleClickEvent(QMouseEvent*)
{
    // The base handler would call mousePressEvent, so leaving it out keeps the second press from
    // also emitting OnMouseDown.
    emit OnDblClick(this);
}

} // namespace xyplot
