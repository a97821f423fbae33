#pragma once
// The element widgets the technology pages have now: the generic element, the value box that
// takes a plain label's place, and the XY plotter.

#include "controls/xyplot/ui/txyplotter.h"
#include "zeptor/visualisation/ui/pagearea.h"

#include <QPixmap>
#include <QWidget>

namespace zeptor {

/// QFont and QColor of an element's font; `fallback` where the layout gives none.
QFont elementFont(const TFontInfo& f, const QFont& fallback);

/// An element of any class: keeps name, bounds, Tag and properties and shows its class and what
/// it was last given (a label its caption). Non-visual classes (`TTimer`) stay hidden.
class TGenericElement : public QWidget, public StoredElement, public PageElementWidget {
    Q_OBJECT
public:
    TGenericElement(const LayoutObject& o, QWidget* parent);
    QWidget* widget() override { return this; }
    PageElement& element() override { return *this; }

protected:
    void changed() override { update(); }
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QPixmap face_;   // background, frame and class name: drawn once, the value over it each time
    QFont valueFont_;
    QColor text_;
};

/// The value box ("pbx_" + the label's name): the label's bounds, colour and font; the text the
/// page writes is drawn at (0, 0).
class TValueBox : public QWidget, public StoredElement, public PageElementWidget {
    Q_OBJECT
public:
    TValueBox(const StoredElement& label, QWidget* parent);
    QWidget* widget() override { return this; }
    PageElement& element() override { return *this; }

protected:
    void changed() override { update(); }
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QColor brush_;
    QColor pen_;
    bool transparent_;
};

/// The XY plotter on a page: the plotter control with the layout's published properties.
class TPagePlotter : public xyplot::TXYPlotter, public PageElement, public PageElementWidget {
    Q_OBJECT
public:
    TPagePlotter(const LayoutObject& o, QWidget* parent);
    QWidget* widget() override { return this; }
    PageElement& element() override { return *this; }

    QString className() const override { return QStringLiteral("TXYPlotter"); }
    QString name() const override { return objectName(); }
    int Tag() const override { return tag_; }
    void setTag(int t) override { tag_ = t; }
    void setXWert(double v) override { TXYPlotter::setXWert(v); }
    void setYWert(double v) override { TXYPlotter::setYWert(v); }
    void NeuerPunkt() override { TXYPlotter::NeuerPunkt(); }
    void setPfad(const QString& p) override { TXYPlotter::setPfad(p); }

private:
    int tag_ = 0;
};

/// Applies the layout's properties to the widget's Qt properties of the same name (numbers,
/// booleans, texts, and identifiers of enumerations); others are left alone.
void applyLayoutProperties(QObject& target, const LayoutObject& o);

} // namespace zeptor
