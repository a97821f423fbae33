/*
 * Turns one object of a page layout into the plain state of a page element, and answers what the
 * page asks by class name or kind. The constructor of `StoredElement` reads bounds, colours, font,
 * scales and start values once, through helpers that supply a default for a missing or unusable
 * property. Later values arrive through the setters, and `shownText` picks among them by the kind
 * in the current Tag. Class names, colour names and `Mode` match in either letter case.
 */
#include "zeptor/visualisation/pageelement.h"

#include "controls/xyplot/formatwert.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace zeptor {

const QStringList& registeredPageClasses()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid for callers.
    static const QStringList classes = {
        QStringLiteral("TScrollBox"),     QStringLiteral("TTimer"),        QStringLiteral("TLabel"),
        QStringLiteral("TBildelement"),   QStringLiteral("TMultiBild"),    QStringLiteral("TLabelAusDatei"),
        QStringLiteral("TBitmapAusDatei"), QStringLiteral("TMemoLine"),    QStringLiteral("TAbClock"),
        QStringLiteral("TAbValueInd"),    QStringLiteral("TAbBar"),        QStringLiteral("TAbHBar"),
        QStringLiteral("TAbVBar"),        QStringLiteral("TAbTank"),       QStringLiteral("TAbHMeter"),
        QStringLiteral("TAbVMeter"),      QStringLiteral("TAb120Meter"),   QStringLiteral("TAb180Meter"),
        QStringLiteral("TAb270Meter"),    QStringLiteral("TAbDial"),       QStringLiteral("TAbHSlider"),
        QStringLiteral("TAbVSlider"),     QStringLiteral("TAbMiniTrend"),  QStringLiteral("TAbOperatingPoint"),
        QStringLiteral("TAbLED"),         QStringLiteral("TRxSwitch"),     QStringLiteral("TXYPlotter"),
    };
    return classes;
}

bool isRegisteredPageClass(const QString& className)
{
    // Class names are identifiers of the class library: compared without regard to case.
    for (const QString& c : registeredPageClasses())
        if (c.compare(className, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The result is a bit set for `PageElement::attach`. Kinds 13 to 22 have no case of their own and
// are caught in the default branch; a kind outside the listed ones, such as 0 or a negative one,
// gets no handlers.
PageHandlers handlersForKind(int kind, TLEDMode mode)
{
    switch (kind) {
    case 2:
    case 4:
    case 10:   // on the value box that takes the label's place
    case 11:
        return hDblClick | hMouseUp;
    case 3:
        return hPageLink;
    case 23:
    case 24:
    case 26:
        return hDblClick;
    case 25:
        // An indicator LED shows a value, so it gets the value menu (0x01 | 0x02 = 0x03). A button
        // or switch LED takes input and gets the change handler instead (0x01 | 0x08 = 0x09).
        return hDblClick | (mode == TLEDMode::mIndicator ? hMouseUp : hLEDChanged);
    case 30:
        return hDblClick | hSwitch;
    case 31:
    case 32:
    case 33:
        return hDblClick | hInputChanged | hMyMouse;
    default:
        return isAnalogueInstrument(kind) ? PageHandlers(hDblClick | hMouseUp) : PageHandlers(0);
    }
}

std::optional<std::uint32_t> layoutColour(const LayoutValue* v)
{
    if (!v)
        return std::nullopt;
    if (v->isInteger()) {
        // Narrowing to 32 bits lets a negative number show its high byte: -2147483633 becomes
        // 0x8000000F and is rejected below, while 255 passes as 0x0000FF, pure red.
        const auto u = static_cast<std::uint32_t>(v->integer);
        if (u & 0xFF000000u)
            return std::nullopt;   // a system colour by index or none: the element's default
        return u;
    }
    if (v->type != LayoutValue::Type::Ident)
        return std::nullopt;
    // The values are in BGR order like the numbers of the layout, so clRed is 0x0000FF and clBlue
    // 0xFF0000. The system colours at the end are fixed here and do not follow the desktop theme.
    static const std::pair<const char*, std::uint32_t> names[] = {
        {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
        {"clNavy", 0x800000},  {"clPurple", 0x800080}, {"clTeal", 0x808000},  {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},   {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
        {"clBtnFace", 0xF0F0F0}, {"clWindow", 0xFFFFFF}, {"clWindowText", 0x000000}, {"clBtnText", 0x000000},
        {"clHighlight", 0xD77800}, {"clHighlightText", 0xFFFFFF}, {"clInfoBk", 0xE1FFFF}, {"clGrayText", 0x6D6D6D},
    };
    for (const auto& [n, c] : names)
        if (v->text.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

namespace {

// The fallback covers both an absent property and one whose value does not convert to a number.
double number(const LayoutObject& o, const QString& name, double fallback = 0)
{
    const LayoutValue* v = o.property(name);
    if (!v)
        return fallback;
    const std::optional<long double> n = v->toNumber();
    return n ? static_cast<double>(*n) : fallback;
}

bool flag(const LayoutObject& o, const QString& name, bool fallback = false)
{
    const LayoutValue* v = o.property(name);
    const std::optional<bool> b = v ? v->toBool() : std::nullopt;
    return b ? *b : fallback;
}

// Saturates instead of wrapping, so an oversized layout number keeps its sign: 3000000000 becomes
// 2147483647, where a plain cast would typically give a negative value.
int clampedInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The prefix selects one of the three scales, as in "SignalSettingsX" + ".ValueTo". A scale the
// layout does not give has zero for its four limits, so a user of the ranges must expect an empty
// span.
TSignalSettings signal(const LayoutObject& o, const QString& prefix)
{
    TSignalSettings s;
    s.DigitalFrom = number(o, prefix + QStringLiteral(".DigitalFrom"));
    s.DigitalTo = number(o, prefix + QStringLiteral(".DigitalTo"));
    s.ValueFrom = number(o, prefix + QStringLiteral(".ValueFrom"));
    s.ValueTo = number(o, prefix + QStringLiteral(".ValueTo"));
    s.ValueFormat = o.text(prefix + QStringLiteral(".ValueFormat"));
    return s;
}

} // namespace

StoredElement::StoredElement(const LayoutObject& o)
    : layout_(o), name_(o.name), caption_(o.text(QStringLiteral("Caption"))),
      tag_(clampedInt(o.integer(QStringLiteral("Tag")))), left_(clampedInt(o.integer(QStringLiteral("Left")))),
      top_(clampedInt(o.integer(QStringLiteral("Top")))), width_(clampedInt(o.integer(QStringLiteral("Width")))),
      height_(clampedInt(o.integer(QStringLiteral("Height")))), signal_(signal(o, QStringLiteral("SignalSettings"))),
      signalX_(signal(o, QStringLiteral("SignalSettingsX"))), signalY_(signal(o, QStringLiteral("SignalSettingsY"))),
      seitenverweis_(clampedInt(o.integer(QStringLiteral("Seitenverweis"))))
{
    // The element keeps its own copy of the layout object for its class name and properties. Child
    // objects are dropped from that copy, so nested elements are not stored a second time in their
    // parent.
    layout_.children.clear();
    color_ = layoutColour(o.property(QStringLiteral("Color")));
    font_.color = layoutColour(o.property(QStringLiteral("Font.Color")));
    font_.name = o.text(QStringLiteral("Font.Name"));
    const std::int64_t h = o.integer(QStringLiteral("Font.Height"));
    // A negative Font.Height is stored as a positive pixel height, so -13 gives 13. Zero or a
    // positive height counts as not given.
    font_.height = h < 0 ? clampedInt(-h) : 0;
    font_.size = clampedInt(o.integer(QStringLiteral("Font.Size")));
    if (const LayoutValue* st = o.property(QStringLiteral("Font.Style"))) {
        font_.bold = st->set.contains(QStringLiteral("fsBold"));
        font_.italic = st->set.contains(QStringLiteral("fsItalic"));
        font_.underline = st->set.contains(QStringLiteral("fsUnderline"));
    }
    transparent_ = flag(o, QStringLiteral("Transparent"));
    // A missing or unknown mode leaves the member at `mIndicator`, which also decides the handlers
    // an LED gets.
    const QString m = o.text(QStringLiteral("Mode"));
    if (m.compare(QLatin1String("mButton"), Qt::CaseInsensitive) == 0)
        mode_ = TLEDMode::mButton;
    else if (m.compare(QLatin1String("mSwitch"), Qt::CaseInsensitive) == 0)
        mode_ = TLEDMode::mSwitch;
    // The start values are written straight to the members. Going through `setValue` would count
    // the layout's value as an extreme, and a `changed` override of a derived class could not run
    // yet during construction.
    value_ = static_cast<float>(number(o, QStringLiteral("Value")));
    checked_ = flag(o, QStringLiteral("Checked"));
    stateOn_ = flag(o, QStringLiteral("StateOn"));
    status_ = clampedInt(o.integer(QStringLiteral("Status")));
    line_ = clampedInt(o.integer(QStringLiteral("Zeilennummer"), 1));
    picture_ = clampedInt(o.integer(QStringLiteral("Bildnummer"), 1));
}

void StoredElement::setValue(float v)
{
    value_ = v;
    // One time stamp serves both extremes, so a first value gives Min and Max the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    // The first value after construction or `ResetMinMax` sets both extremes, whatever it is. With
    // 5 and then 3, both start at 5 and then just Min moves to 3.
    if (!minMax_.seen || v < minMax_.Min) {
        minMax_.Min = v;
        minMax_.MinDateTime = now;
    }
    if (!minMax_.seen || v > minMax_.Max) {
        minMax_.Max = v;
        minMax_.MaxDateTime = now;
    }
    // Must follow both comparisons. Set earlier, a first value of 5 would be compared with the
    // initial Min of 0 and leave it there.
    minMax_.seen = true;
    changed();
}

QString StoredElement::shownText() const
{
    // The kind is taken from the Tag at each call, so `setTag` can change which stored value is
    // shown. Tag 1225 has kind 25 and shows the LED state.
    const int kind = GetKompoTyp(tag_);
    auto num = [](double v) { return xyplot::FormatWert(v).trimmed(); };
    switch (kind) {
    case 2: return QStringLiteral("Zeile ") + QString::number(line_);
    case 4: return QStringLiteral("Bild ") + QString::number(picture_);
    case 10: return text_;
    case 11: return QStringLiteral("Status ") + QString::number(status_);
    case 23: return num(ch1_) + QStringLiteral(" / ") + num(ch2_);
    case 24: return QString::number(digitX_) + QStringLiteral(" / ") + QString::number(digitY_);
    case 25: return checked_ ? QStringLiteral("ein") : QStringLiteral("aus");
    case 26: return num(x_) + QStringLiteral(" / ") + num(y_);
    case 30: return stateOn_ ? QStringLiteral("ein") : QStringLiteral("aus");
    default:
        // The instruments, dials and sliders share `value_`. Other kinds, among them the picture
        // with a page link, fall back to the caption.
        if (isAnalogueInstrument(kind) || (kind >= 31 && kind <= 33))
            return num(value_);
        return caption_;
    }
}

} // namespace zeptor
