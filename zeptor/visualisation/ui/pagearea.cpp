/*
 * Builds the widgets of a technology page and holds them in a scrolling area. The factory finds a
 * creator by lower-case class name; the page area hands it the layout object, gives the new widget
 * the current event receiver, appends it to `widgets_` and refits the page. What the user does in
 * a widget travels back through its report methods to that receiver. The receiver is handed to a
 * widget when it is made, so setEvents() has to come before create() and createValueBox().
 */
#include "zeptor/visualisation/ui/pagearea.h"

#include "common/ui/tcolorqt.h"
#include "zeptor/visualisation/ui/pagecomponents.h"
#include "zeptor/visualisation/ui/pageelements.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace zeptor {

namespace {

PageMouseButton pageButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton: return PageMouseButton::Right;
    case Qt::MiddleButton: return PageMouseButton::Middle;
    // Left also stands for the buttons not named here, such as back and forward.
    default: return PageMouseButton::Left;
    }
}

/// The page's background: the bitmap unscaled from the top-left corner, behind every element.
class TPageBackground : public QWidget {
public:
    TPageBackground(const QImage& img, QWidget* parent) : QWidget(parent), img_(img)
    {
        setObjectName(QStringLiteral("Hintergrund_U"));
        // The picture can cover the whole page, so a press on it has to fall through to the page
        // and reach the area, which takes the focus.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, img_);
    }

private:
    QImage img_;
};

} // namespace

// ---- Reports of the element widgets --------------------------------------------------------------

void PageElementWidget::reportMouseUp(Qt::MouseButton b)
{
    if (events_)
        events_->elementMouseUp(element(), pageButton(b));
}

void PageElementWidget::reportDblClick()
{
    if (events_)
        events_->elementDblClick(element());
}

void PageElementWidget::reportSwitched(bool on)
{
    if (events_)
        events_->elementSwitched(element(), on);
}

void PageElementWidget::reportValueChanged()
{
    if (events_)
        events_->elementValueChanged(element());
}

void PageElementWidget::reportStatusChanged()
{
    if (events_)
        events_->elementStatusChanged(element());
}

// ---- Factory -------------------------------------------------------------------------------------

PageElementFactory::PageElementFactory()
{
    for (const QString& c : registeredPageClasses())
        registerClass(c, &PageElementFactory::generic);
    // insert() replaces an entry with the same key, so the order matters: first the generic
    // element for every class, then the special widgets over it.
    registerClass(QStringLiteral("TXYPlotter"), [](const LayoutObject& o, QWidget* parent) -> PageElementWidget* {
        return new TPagePlotter(o, parent);
    });
    registerPageComponents(*this);
}

void PageElementFactory::registerClass(const QString& className, PageElementCreator creator)
{
    creators_.insert(className.toLower(), std::move(creator));
}

bool PageElementFactory::isRegistered(const QString& className) const
{
    return creators_.contains(className.toLower());
}

PageElementWidget* PageElementFactory::create(const LayoutObject& object, QWidget* parent) const
{
    // Lower-cased here as on registration, so `ttimer` finds the creator of `TTimer`.
    const auto it = creators_.constFind(object.className.toLower());
    return it == creators_.constEnd() ? nullptr : (*it)(object, parent);
}

PageElementWidget* PageElementFactory::generic(const LayoutObject& object, QWidget* parent)
{
    return new TGenericElement(object, parent);
}

PageElementFactory& pageElementFactory()
{
    // Built on the first call. The constructor passes `*this` on to the registration; calling
    // pageElementFactory() from there would re-enter this initialisation, which is undefined.
    static PageElementFactory f;
    return f;
}

// ---- Page area -----------------------------------------------------------------------------------

TPageArea::TPageArea(QWidget* parent) : QScrollArea(parent), page_(new QWidget)
{
    setObjectName(QStringLiteral("scxUserForm"));
    page_->setObjectName(QStringLiteral("scxUserFormPage"));
    page_->setAutoFillBackground(true);
    setWidget(page_);
    // fitPage() sets the page's size; a resizable widget would be resized by the scroll area too.
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
}

TPageArea::~TPageArea() = default;

PageElementWidget* TPageArea::widgetNamed(const QString& name) const
{
    for (PageElementWidget* w : widgets_)
        if (w->element().name() == name)
            return w;
    return nullptr;
}

void TPageArea::clear()
{
    // Reports are cut first and the widget hidden, because deleteLater() leaves it alive until
    // control is back in the event loop. The list is emptied before fitPage(), so the old elements
    // no longer stretch the page.
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) {
        (*it)->setEvents(nullptr);
        QWidget* w = (*it)->widget();
        w->hide();
        w->deleteLater();   // its own handler may be running
    }
    widgets_.clear();
    if (backgroundWidget_) {
        backgroundWidget_->hide();
        backgroundWidget_->deleteLater();
        backgroundWidget_ = nullptr;
    }
    background_ = QImage();
    // Takes back a colour that applyRoot() set.
    page_->setPalette(palette());
    fitPage();
}

void TPageArea::applyRoot(const LayoutObject& root)
{
    QPalette p = palette();
    if (const std::optional<std::uint32_t> c = layoutColour(root.property(QStringLiteral("Color"))))
        p.setColor(QPalette::Window, ddc::toQColor(*c));
    page_->setPalette(p);
}

PageElement* TPageArea::create(const LayoutObject& child)
{
    PageElementWidget* w = pageElementFactory().create(child, page_);
    if (!w)
        return nullptr;
    w->setEvents(events_);
    // Shown (the page may be on screen already); non-visual components stay hidden.
    w->widget()->setVisible(child.className.compare(QLatin1String("TTimer"), Qt::CaseInsensitive) != 0);
    widgets_.push_back(w);
    fitPage();
    return &w->element();
}

PageElement* TPageArea::createValueBox(PageElement& label)
{
    const auto* stored = dynamic_cast<const StoredElement*>(&label);
    if (!stored)
        return nullptr;
    auto* box = new TValueBox(*stored, page_);
    box->setEvents(events_);
    box->show();
    // Above the elements made so far; those created later stack over it again.
    box->raise();
    widgets_.push_back(box);
    return box;
}

bool TPageArea::setBackground(const QString& path)
{
    QImageReader r(path, "bmp");
    r.setDecideFormatFromContent(false);
    QImage img = r.read();
    // Nothing has been changed yet, so a failed read leaves the present background in place.
    if (img.isNull())
        return false;
    background_ = img;
    backgroundWidget_ = new TPageBackground(img, page_);
    backgroundWidget_->setGeometry(0, 0, page_->width(), page_->height());
    backgroundWidget_->show();
    backgroundWidget_->lower();
    fitPage();
    return true;
}

std::vector<PageElement*> TPageArea::elements() const
{
    std::vector<PageElement*> out;
    out.reserve(widgets_.size());
    for (PageElementWidget* w : widgets_)
        out.push_back(&w->element());
    return out;
}

void TPageArea::fitPage()
{
    // The page fills the area; elements or a background beyond it make it scroll.
    QSize s = viewport()->size();
    // right() and bottom() name the last pixel inside, hence the + 1: an element at left 700 with
    // width 200 has right() 899 and needs 900, so in a viewport 800 wide the page becomes 900 and
    // scrolls. Hidden elements count as well.
    for (PageElementWidget* w : widgets_)
        s = s.expandedTo(QSize(w->widget()->geometry().right() + 1, w->widget()->geometry().bottom() + 1));
    s = s.expandedTo(background_.size());
    page_->resize(s);
    if (backgroundWidget_)
        backgroundWidget_->setGeometry(0, 0, s.width(), s.height());
}

void TPageArea::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    fitPage();
}

void TPageArea::mousePressEvent(QMouseEvent* e)
{
    // `scxUserFormMouseDown`: a press on the page area gives it the input focus.
    setFocus(Qt::MouseFocusReason);
    QScrollArea::mousePressEvent(e);
}

} // namespace zeptor
