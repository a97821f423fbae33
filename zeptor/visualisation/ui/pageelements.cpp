/*
 * Builds the widgets that stand for layout elements on a page and paints the text they hold. Each
 * constructor takes name and bounds from the layout; in the two painted classes a changed value
 * then only asks for a repaint. The generic element keeps frame and class name in a pixmap and
 * draws the value over it, while labels and the value box draw straight to the widget. The plotter
 * gets its settings through Qt properties instead. Mouse releases and double clicks are passed on
 * through the report calls.
 */
#include "zeptor/visualisation/ui/pageelements.h"

#include "common/ui/tcolorqt.h"

#include <QApplication>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>

namespace zeptor {

namespace {

void place(QWidget* w, const StoredElement& e)
{
    // A width or height of zero or less becomes 1, so the widget never has an empty rectangle.
    w->setGeometry(e.Left(), e.Top(), std::max(e.Width(), 1), std::max(e.Height(), 1));
}

} // namespace

QFont elementFont(const TFontInfo& f, const QFont& fallback)
{
    QFont font = fallback;
    if (!f.name.isEmpty())
        font.setFamily(f.name);
    // The pixel height wins over the point size: height 13 with size 10 gives 13 pixels. With
    // neither above zero the fallback's size stays. The style flags below have no such test and
    // replace the fallback's.
    if (f.height > 0)
        font.setPixelSize(f.height);
    else if (f.size > 0)
        font.setPointSize(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

void applyLayoutProperties(QObject& target, const LayoutObject& o)
{
    const QMetaObject* mo = target.metaObject();
    for (const LayoutProperty& p : o.properties) {
        // The lookup is case-sensitive, so a layout name has to match the Qt property exactly.
        const int i = mo->indexOfProperty(p.name.toLatin1().constData());
        if (i < 0)
            continue;
        const QMetaProperty mp = mo->property(i);
        if (!mp.isWritable())
            continue;
        QVariant value;
        // An identifier is looked up among the enumeration's keys first; an unknown key leaves the
        // property at its present value. All other values are tried as boolean, then number, then
        // text, and the first that fits is taken.
        if (mp.isEnumType() && p.value.type == LayoutValue::Type::Ident) {
            bool ok = false;
            const int k = mp.enumerator().keyToValue(p.value.text.toLatin1().constData(), &ok);
            if (!ok)
                continue;
            value = k;
        } else if (const std::optional<bool> b = p.value.toBool()) {
            value = *b;
        } else if (const std::optional<long double> n = p.value.toNumber()) {
            value = static_cast<double>(*n);
        } else if (p.value.isText()) {
            value = p.value.text;
        } else {
            continue;
        }
        // Numbers arrive as double, so 3.0 for an int property is turned into 3 before it is
        // written.
        if (value.canConvert(mp.metaType()))
            value.convert(mp.metaType());
        mp.write(&target, value);
    }
}

// ---- Generic element -----------------------------------------------------------------------------

TGenericElement::TGenericElement(const LayoutObject& o, QWidget* parent) : QWidget(parent), StoredElement(o)
{
    setObjectName(o.name);
    place(this, *this);
    setFont(elementFont(Font(), QApplication::font()));
    // An instrument covers its bounds: what lies beneath needs no repaint when its value changes.
    const bool label = o.className.compare(QLatin1String("TLabel"), Qt::CaseInsensitive) == 0 ||
                       o.className.compare(QLatin1String("TLabelAusDatei"), Qt::CaseInsensitive) == 0;
    // Labels must not claim this: they may leave their background unpainted, and the parent has to
    // show through.
    setAttribute(Qt::WA_OpaquePaintEvent, !label);
}

void TGenericElement::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    face_ = QPixmap();
}

void TGenericElement::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The text colour is worked out at the first paint and kept from then on.
    if (text_.isValid() == false)
        text_ = Font().color ? ddc::toQColor(*Font().color) : QColor(Qt::black);
    const bool label = className().compare(QLatin1String("TLabel"), Qt::CaseInsensitive) == 0 ||
                       className().compare(QLatin1String("TLabelAusDatei"), Qt::CaseInsensitive) == 0;
    if (label) {
        // A label shows its caption (a text line from a file: its line number until it is built).
        if (Color() && !Transparent())
            p.fillRect(rect(), ddc::toQColor(*Color()));
        p.setPen(text_);
        const QString t = GetKompoTyp(Tag()) == 2 ? shownText() : Caption();
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, t);
        return;
    }
    // An empty pixmap differs in size too, so the first paint and the first one after a resize
    // build the face; value changes reuse it.
    if (face_.size() != size()) {
        face_ = QPixmap(size());
        face_.fill(Color() ? ddc::toQColor(*Color()) : QColor(Qt::white));
        QPainter f(&face_);
        // A one-pixel pen draws the right and bottom edge just outside the rectangle, hence one
        // pixel less each way.
        const QRect r = rect().adjusted(0, 0, -1, -1);
        f.setPen(QColor(96, 96, 96));
        f.drawRect(r);
        QFont small = font();
        // Both fonts follow the height within limits: 30 pixels give 8 here (6 is raised) and 10
        // for the value.
        small.setPixelSize(std::clamp(height() / 5, 8, 11));
        f.setFont(small);
        f.setPen(text_);
        f.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop, className());
        valueFont_ = font();
        valueFont_.setPixelSize(std::clamp(height() / 3, 9, 16));
    }
    p.drawPixmap(0, 0, face_);
    p.setFont(valueFont_);
    p.setPen(text_);
    p.drawText(rect(), Qt::AlignCenter, shownText());
}

void TGenericElement::mouseReleaseEvent(QMouseEvent* e)
{
    reportMouseUp(e->button());
}

void TGenericElement::mouseDoubleClickEvent(QMouseEvent*)
{
    reportDblClick();
}

// ---- Value box -----------------------------------------------------------------------------------

namespace {

LayoutObject boxObject(const StoredElement& label)
{
    // Works on a copy of the label's layout, so the label keeps its own class and name.
    LayoutObject o = label.layout();
    o.className = QStringLiteral("TPaintBox");
    o.name = QStringLiteral("pbx_") + label.name();
    return o;
}

} // namespace

TValueBox::TValueBox(const StoredElement& label, QWidget* parent)
    : QWidget(parent), StoredElement(boxObject(label)), transparent_(label.Transparent())
{
    setObjectName(name());
    setTag(label.Tag());
    place(this, label);
    setFont(elementFont(label.Font(), QApplication::font()));
    brush_ = label.Color() ? ddc::toQColor(*label.Color()) : palette().color(QPalette::Window);
    pen_ = label.Font().color ? ddc::toQColor(*label.Font().color) : QColor(Qt::black);
    StoredElement::setValueText(label.Caption());
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent_);
}

void TValueBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!transparent_)
        p.fillRect(rect(), brush_);
    p.setPen(pen_);
    // drawText takes the baseline, so the ascent is added to put the top of the text at y = 0.
    p.drawText(QPoint(0, QFontMetrics(font()).ascent()), valueText());
}

void TValueBox::mouseReleaseEvent(QMouseEvent* e)
{
    reportMouseUp(e->button());
}

void TValueBox::mouseDoubleClickEvent(QMouseEvent*)
{
    reportDblClick();
}

// ---- Plotter -------------------------------------------------------------------------------------

TPagePlotter::TPagePlotter(const LayoutObject& o, QWidget* parent) : xyplot::TXYPlotter(parent)
{
    setObjectName(o.name);
    // The layout holds 64-bit integers; 3000000000 becomes 2147483647 instead of wrapping to a
    // negative Tag.
    tag_ = static_cast<int>(std::clamp<std::int64_t>(o.integer(QStringLiteral("Tag")), INT32_MIN, INT32_MAX));
    const StoredElement bounds(o);
    place(this, bounds);
    applyLayoutProperties(*this, o);
    connect(this, &xyplot::TXYPlotter::OnDblClick, this, [this] { reportDblClick(); });
    connect(this, &xyplot::TXYPlotter::OnMouseUp, this,
            [this](xyplot::TXYPlotter*, Qt::MouseButton b, Qt::KeyboardModifiers, int, int) { reportMouseUp(b); });
}

} // namespace zeptor
