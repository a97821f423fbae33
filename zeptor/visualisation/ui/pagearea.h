#pragma once
// The page area of the technology view (`scxUserForm`) and the factory of its element widgets.
//
// The factory makes an element widget by the class name of a layout object. At program start it
// knows the 27 registered classes: `TXYPlotter` is the plotter control, the page's own elements
// and the instruments are their widgets (pagecomponents.h, instruments.h), the scroll box, timer
// and plain label a generic element that keeps name, bounds, Tag and properties (kind-10 labels
// get their value boxes from the page, not from the factory). Element widgets
// of their own replace a class with `pageElementFactory().registerClass(name, creator)`; such a
// widget derives from `PageElementWidget` (and from `StoredElement` or `PageElement`) and reports
// its mouse and input events through it.
//
// The area frees the elements of a page deferred: an element whose own click changed the page
// is deleted once its handler has returned, and reports nothing from the moment it was freed.

#include "zeptor/visualisation/pageelement.h"

#include <QHash>
#include <QImage>
#include <QScrollArea>

#include <functional>
#include <vector>

class QMouseEvent;

namespace zeptor {

/// What the page area needs of an element widget.
class PageElementWidget {
public:
    virtual ~PageElementWidget() = default;
    virtual QWidget* widget() = 0;
    virtual PageElement& element() = 0;
    /// Where the element reports its events (nullptr: it reports nothing).
    void setEvents(PageElementEvents* e) { events_ = e; }
    PageElementEvents* events() const { return events_; }

    // Reports, for the widgets.
    void reportMouseUp(Qt::MouseButton b);
    void reportDblClick();
    void reportSwitched(bool on);
    void reportValueChanged();
    void reportStatusChanged();

private:
    PageElementEvents* events_ = nullptr;
};

/// Makes the widget of a layout object as a child of `parent`, placed at its bounds.
using PageElementCreator = std::function<PageElementWidget*(const LayoutObject& object, QWidget* parent)>;

class PageElementFactory {
public:
    /// The 27 registered classes with their present widgets.
    PageElementFactory();
    /// Makes `className` (compared without regard to case) with `creator` from now on.
    void registerClass(const QString& className, PageElementCreator creator);
    bool isRegistered(const QString& className) const;
    /// The widget of the object, nullptr when its class is not registered.
    PageElementWidget* create(const LayoutObject& object, QWidget* parent) const;
    /// The generic element of any class.
    static PageElementWidget* generic(const LayoutObject& object, QWidget* parent);

private:
    QHash<QString, PageElementCreator> creators_;   // by lower-case class name
};

/// The factory of the program.
PageElementFactory& pageElementFactory();

/// The page area: the scroll box that holds a page's elements over its background.
class TPageArea : public QScrollArea, public PageArea {
    Q_OBJECT
public:
    explicit TPageArea(QWidget* parent = nullptr);
    ~TPageArea() override;

    /// The widget the elements are children of.
    QWidget* page() const { return page_; }
    /// The element widgets in order.
    const std::vector<PageElementWidget*>& widgets() const { return widgets_; }
    /// The element widget of that name, or nullptr.
    PageElementWidget* widgetNamed(const QString& name) const;
    /// The background picture as loaded (null: none).
    const QImage& background() const { return background_; }

    // ---- PageArea -----------------------------------------------------------------------------
    void setEvents(PageElementEvents* events) override { events_ = events; }
    void clear() override;
    void applyRoot(const LayoutObject& root) override;
    PageElement* create(const LayoutObject& child) override;
    PageElement* createValueBox(PageElement& label) override;
    bool setBackground(const QString& path) override;
    std::vector<PageElement*> elements() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void fitPage();

    QWidget* page_;
    QWidget* backgroundWidget_ = nullptr;
    QImage background_;
    PageElementEvents* events_ = nullptr;
    std::vector<PageElementWidget*> widgets_;
};

} // namespace zeptor
