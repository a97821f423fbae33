#pragma once
// The elements of a technology page as the page sees them, and the page area that holds them.
//
// `PageElement` is everything the page load, the page step of the display cycle and the element
// events use of an element: its class, name and `Tag` (kind = Tag mod 100, binding index =
// Tag div 100), the display operations each kind is driven by, the input state of switches,
// dials, sliders and LEDs, the page link of a picture element and the extremes of an instrument.
// An operation an element does not have does nothing; a property it does not have reads 0.
// `StoredElement` keeps all of them as plain state, set up from the element's layout properties;
// the page's generic elements are made of it, and the element widgets derive from it.
//
// `PageArea` is the page area (`scxUserForm`): it frees the elements, creates them from the
// layout by class name, puts value boxes over plain labels and shows the background. Elements
// report their events to the `PageElementEvents` the area is given; which handler an event runs
// is what the page attached to the element when it loaded (`handlersForKind`).

#include "zeptor/visualisation/layoutstream.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zeptor {

/// The classes the layout reader knows, in their order of registration.
const QStringList& registeredPageClasses();
bool isRegisteredPageClass(const QString& className);

/// The kind and the binding index carried in a Tag (`GetKompoTyp`, `GetKompoNr`): Tag mod 100 and
/// Tag div 100, both truncating as the class library's integer division does (a Tag of -10 is
/// kind -10, index 0).
inline int GetKompoTyp(int tag) { return static_cast<std::int16_t>(tag % 100); }
inline int GetKompoNr(int tag) { return static_cast<std::int16_t>(tag / 100); }

/// The kinds of elements that the page treats alike.
inline bool isAnalogueInstrument(int kind) { return kind >= 13 && kind <= 22; }
inline bool isInputElement(int kind) { return kind >= 30 && kind <= 33; }
inline bool isTwoChannelElement(int kind) { return kind == 23 || kind == 24 || kind == 26; }

/// The LED's mode (`Mode` of `TAbLED`).
enum class TLEDMode : std::uint8_t { mIndicator, mButton, mSwitch };

/// The scale settings of an instrument (`SignalSettings`, `SignalSettingsX`, `SignalSettingsY`).
struct TSignalSettings {
    double DigitalFrom = 0;
    double DigitalTo = 0;
    double ValueFrom = 0;
    double ValueTo = 0;
    QString ValueFormat;
};

/// The extremes an instrument has shown since its last reset (`MinMax`).
struct TMinMax {
    double Min = 0;
    double Max = 0;
    QDateTime MinDateTime;
    QDateTime MaxDateTime;
    bool seen = false;
};

enum class PageMouseButton : std::uint8_t { Left, Right, Middle };

/// A colour of the layout (0x00BBGGRR): a number, or a colour name of the class library
/// ("clRed", "clBtnFace" ...). Nothing for "clNone", "clDefault", unknown names and other values.
std::optional<std::uint32_t> layoutColour(const LayoutValue* v);

/// The font of an element as the layout gives it.
struct TFontInfo {
    QString name;                    // empty: the window's font
    int height = 0;                  // pixels (Font.Height < 0), 0: not given
    int size = 0;                    // points (Font.Size), 0: not given
    bool bold = false, italic = false, underline = false;
    std::optional<std::uint32_t> color;
};

/// The handlers the page attaches to an element when it loads.
enum PageHandler : std::uint16_t {
    hDblClick = 0x01,      // OnDblClick: the binding dialog (KompoDblClick)
    hMouseUp = 0x02,       // OnMouseUp: the value menu (KompoMouseUp)
    hPageLink = 0x04,      // OnMouseUp: the page link (SeitenverweisClick)
    hLEDChanged = 0x08,    // OnStatusChanged: LED input (AbLEDChanged)
    hSwitch = 0x10,        // OnOn / OnOff: switch on and off (RxSwitchOnOn / RxSwitchOnOff)
    hInputChanged = 0x20,  // OnValueChanged: dial and slider input (AbInputChanged)
    hMyMouse = 0x40,       // OnMyMouseUp / Down / Move: handlers that do nothing
};
using PageHandlers = std::uint16_t;

/// What the page attaches to an element of `kind` (an LED's choice depends on its mode).
PageHandlers handlersForKind(int kind, TLEDMode mode);

class PageElement {
public:
    virtual ~PageElement() = default;

    // ---- Identity -----------------------------------------------------------------------------
    virtual QString className() const = 0;
    virtual QString name() const = 0;
    virtual int Tag() const = 0;
    virtual void setTag(int tag) = 0;
    /// The text of a label (its `Caption`).
    virtual QString Caption() const { return QString(); }

    // ---- Handlers attached by the page --------------------------------------------------------
    void attach(PageHandlers h) { handlers_ = h; }
    PageHandlers handlers() const { return handlers_; }

    // ---- Display operations of the page step --------------------------------------------------
    /// Kind 2: the line of the text file to show.
    virtual void NeueZeilennummer(int) {}
    /// Kind 4: the picture of the list file to show.
    virtual void NeueBildnummer(int) {}
    /// Kind 11: the status value; Start / Stop when the view is entered or left.
    virtual void SetStatus(int) {}
    /// Kind 11: the status value last set (`Status`).
    virtual int Status() const { return 0; }
    virtual void Start() {}
    virtual void Stop() {}
    /// Kind 10 (value box): the text written at (0, 0).
    virtual void setValueText(const QString&) {}
    /// Kinds 13..22 and 31..33.
    virtual float Value() const { return 0; }
    virtual void setValue(float) {}
    /// Kind 23 (mini trend).
    virtual void setValueCh1(float) {}
    virtual void setValueCh2(float) {}
    /// Kind 24 (operating point).
    virtual void ClearHistory() {}
    virtual void setDigitX(int) {}
    virtual void setDigitY(int) {}
    virtual TSignalSettings SignalSettings() const { return {}; }
    virtual TSignalSettings SignalSettingsX() const { return {}; }
    virtual TSignalSettings SignalSettingsY() const { return {}; }
    /// Kind 25 (LED).
    virtual TLEDMode Mode() const { return TLEDMode::mIndicator; }
    virtual bool Checked() const { return false; }
    virtual void setChecked(bool) {}
    /// Kind 26 (XY plotter).
    virtual void setXWert(double) {}
    virtual void setYWert(double) {}
    virtual void NeuerPunkt() {}
    virtual void setPfad(const QString&) {}
    /// Kind 30 (switch).
    virtual bool StateOn() const { return false; }
    virtual void setStateOn(bool) {}
    /// Kind 3 (picture with a page link): the target page, 0 = none.
    virtual int Seitenverweis() const { return 0; }
    /// Kinds 13..22: the extremes shown since the last reset.
    virtual TMinMax MinMax() const { return {}; }
    virtual void ResetMinMax() {}

private:
    PageHandlers handlers_ = 0;
};

/// Where elements report their events; the page decides by the attached handlers what they do.
class PageElementEvents {
public:
    virtual ~PageElementEvents() = default;
    virtual void elementMouseUp(PageElement& e, PageMouseButton b) = 0;
    virtual void elementDblClick(PageElement& e) = 0;
    /// A switch turned on or off (OnOn / OnOff).
    virtual void elementSwitched(PageElement& e, bool on) = 0;
    /// A dial or slider changed its Value (OnValueChanged).
    virtual void elementValueChanged(PageElement& e) = 0;
    /// An LED changed its Checked state (OnStatusChanged).
    virtual void elementStatusChanged(PageElement& e) = 0;
};

/// An element that keeps everything as plain state: name, class, bounds, Tag and the layout's
/// properties, and the values the page sets.
class StoredElement : public PageElement {
public:
    explicit StoredElement(const LayoutObject& o);

    const LayoutObject& layout() const { return layout_; }
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// `Color` and `Font` of the layout; `Transparent` of labels.
    std::optional<std::uint32_t> Color() const { return color_; }
    const TFontInfo& Font() const { return font_; }
    bool Transparent() const { return transparent_; }

    QString className() const override { return layout_.className; }
    QString name() const override { return name_; }
    void setName(const QString& n) { name_ = n; }
    int Tag() const override { return tag_; }
    void setTag(int t) override { tag_ = t; }
    QString Caption() const override { return caption_; }

    void NeueZeilennummer(int n) override { line_ = n; changed(); }
    void NeueBildnummer(int n) override { picture_ = n; changed(); }
    void SetStatus(int n) override { status_ = n; changed(); }
    int Status() const override { return status_; }
    void Start() override { running_ = true; }
    void Stop() override { running_ = false; }
    void setValueText(const QString& t) override { text_ = t; changed(); }
    float Value() const override { return value_; }
    void setValue(float v) override;
    void setValueCh1(float v) override { ch1_ = v; changed(); }
    void setValueCh2(float v) override { ch2_ = v; changed(); }
    void ClearHistory() override { ++historyCleared_; changed(); }
    void setDigitX(int v) override { digitX_ = v; changed(); }
    void setDigitY(int v) override { digitY_ = v; changed(); }
    TSignalSettings SignalSettings() const override { return signal_; }
    TSignalSettings SignalSettingsX() const override { return signalX_; }
    TSignalSettings SignalSettingsY() const override { return signalY_; }
    TLEDMode Mode() const override { return mode_; }
    bool Checked() const override { return checked_; }
    void setChecked(bool c) override { checked_ = c; changed(); }
    void setXWert(double v) override { x_ = v; }
    void setYWert(double v) override { y_ = v; }
    void NeuerPunkt() override { ++points_; changed(); }
    void setPfad(const QString& p) override { pfad_ = p; }
    bool StateOn() const override { return stateOn_; }
    void setStateOn(bool on) override { stateOn_ = on; changed(); }
    int Seitenverweis() const override { return seitenverweis_; }
    TMinMax MinMax() const override { return minMax_; }
    void ResetMinMax() override { minMax_ = TMinMax{}; }

    // What the element holds, for showing and for tests.
    QString valueText() const { return text_; }
    float valueCh1() const { return ch1_; }
    float valueCh2() const { return ch2_; }
    int digitX() const { return digitX_; }
    int digitY() const { return digitY_; }
    int lineNumber() const { return line_; }
    int pictureNumber() const { return picture_; }
    int status() const { return status_; }
    bool running() const { return running_; }
    double xWert() const { return x_; }
    double yWert() const { return y_; }
    int points() const { return points_; }
    int historyCleared() const { return historyCleared_; }
    QString Pfad() const { return pfad_; }
    /// A short text of what the element shows last (the value of its kind), for generic display.
    QString shownText() const;

protected:
    /// Called after a shown value changed (the widgets repaint).
    virtual void changed() {}

private:
    LayoutObject layout_;
    QString name_;
    QString caption_;
    int tag_ = 0;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::optional<std::uint32_t> color_;
    TFontInfo font_;
    bool transparent_ = false;
    TSignalSettings signal_, signalX_, signalY_;
    TLEDMode mode_ = TLEDMode::mIndicator;
    int seitenverweis_ = 0;

    QString text_;
    float value_ = 0, ch1_ = 0, ch2_ = 0;
    int digitX_ = 0, digitY_ = 0, line_ = 0, picture_ = 0, status_ = 0;
    int historyCleared_ = 0, points_ = 0;
    bool checked_ = false, stateOn_ = false, running_ = false;
    double x_ = 0, y_ = 0;
    QString pfad_;
    TMinMax minMax_;
};

/// The page area (`scxUserForm`).
class PageArea {
public:
    virtual ~PageArea() = default;
    /// Where the elements report their events.
    virtual void setEvents(PageElementEvents* events) = 0;
    /// Frees every element, last first. An element whose own handler is running goes once the
    /// handler has returned; it is no element of the area from now on.
    virtual void clear() = 0;
    /// The root object's properties applied to the area itself.
    virtual void applyRoot(const LayoutObject& root) = 0;
    /// The element of a child object of the layout (its class is registered).
    virtual PageElement* create(const LayoutObject& child) = 0;
    /// A value box over a plain label: named "pbx_" + the label's name, with the label's bounds,
    /// colour, font and Tag and its caption written at (0, 0), in front of every element.
    virtual PageElement* createValueBox(PageElement& label) = 0;
    /// Shows the bitmap behind every element, unscaled from the top-left corner. False when it
    /// cannot be read (nothing is shown then).
    virtual bool setBackground(const QString& path) = 0;
    /// The elements in their order (value boxes after the elements of the layout).
    virtual std::vector<PageElement*> elements() const = 0;
};

} // namespace zeptor
