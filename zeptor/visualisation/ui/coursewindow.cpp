/*
 * Lets a child window of the MDI area lend its menus and tool bar to the main window while it is
 * the active one. A derived class fills menu_ through addTop, addMenu and addEntry, then
 * addCourseWindow frames the window and activates it. From then on the area's activation signal
 * drives activate and deactivate, with active_ keeping each merge paired with one unmerge. The
 * menus must be built before activation, since activate merges what menu_ holds at that moment.
 */
#include "zeptor/visualisation/ui/coursewindow.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "zeptor/shell/ui/tfrmzeptor.h"
#include "zeptor/visualisation/varsetfile.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QToolBar>

namespace zeptor {

namespace {
constexpr int kMenuGroupFront = 1;
constexpr int kMenuGroupBack = 5;
} // namespace

TZoomBox::TZoomBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TZoomBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // A one-pixel outline covers one pixel more than the rectangle's size, so without the
    // reduction the right and bottom edges would fall outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TCourseChild::TCourseChild(TfrmZeptor& main, QWidget* panel) : QWidget(nullptr), main_(main), ExternalPanel(panel)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    connect(main_.mdiArea(), &QMdiArea::subWindowActivated, this, &TCourseChild::subWindowActivated);
}

TCourseChild::~TCourseChild()
{
    // The menus must leave the main window before their actions die. Derived parts are already
    // gone here, so a derived class that needs its deactivated() override must call deactivate()
    // in its own destructor.
    deactivate();
    for (QMenu* m : ownedMenus_)
        delete m;
}

QMdiSubWindow* TCourseChild::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

QAction* TCourseChild::item(const QString& name) const
{
    for (QAction* a : menu_) {
        if (a->objectName() == name)
            return a;
        if (QMenu* m = a->menu())
            for (QAction* s : m->actions())
                if (s->objectName() == name)
                    return s;
    }
    return nullptr;
}

void TCourseChild::closeWindow()
{
    if (QMdiSubWindow* s = subWindow())
        s->close();
    else
        close();
}

QAction* TCourseChild::addTop(const char* name, const QString& caption, std::function<void()> f)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
    menu_ << a;
    return a;
}

QMenu* TCourseChild::addMenu(const char* name, const QString& caption)
{
    // Created without a parent, hence the list that the destructor deletes from.
    auto* m = new QMenu(caption);
    ownedMenus_ << m;
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    menu_ << m->menuAction();
    return m;
}

QAction* TCourseChild::addEntry(QMenu* m, const char* name, const QString& caption, std::function<void()> f)
{
    QAction* a = m->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
    return a;
}

void TCourseChild::subWindowActivated(QMdiSubWindow* w)
{
    if (!w)
        return;   // the main window lost the focus to a dialog
    if (w == subWindow())
        activate();
    else
        deactivate();
}

void TCourseChild::activate()
{
    if (active_)
        return;
    active_ = true;
    int group = kMenuGroupFront;
    for (QAction* a : menu_) {
        // The group stays switched for all later entries: items named Datei, Optionen, Hilfe would
        // go to groups 1, 5 and 5.
        if (a->objectName().startsWith(QLatin1String("Optionen")))
            group = kMenuGroupBack;
        main_.mergeMenu(a, group);
    }
    if (ExternalPanel && toolbar_) {
        main_.addReservedWidget(toolbar_);
        toolbar_->show();
    }
    setFocus();
}

void TCourseChild::deactivate()
{
    if (!active_)
        return;
    // Cleared before the hook runs, so a nested call returns at once.
    active_ = false;
    deactivated();
    for (QAction* a : menu_)
        main_.unmergeMenu(a);
    if (toolbar_) {
        toolbar_->hide();
        // Taken back from the panel, so that the tool bar is freed with this window.
        toolbar_->setParent(this);
    }
}

QMdiSubWindow* addCourseWindow(TfrmZeptor& main, QWidget* w)
{
    QMdiSubWindow* s = main.mdiArea()->addSubWindow(w, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    s->setAttribute(Qt::WA_DeleteOnClose);
    s->setWindowTitle(w->windowTitle());
    QObject::connect(w, &QWidget::windowTitleChanged, s, &QWidget::setWindowTitle);
    s->showMaximized();
    main.mdiArea()->setActiveSubWindow(s);
    return s;
}

QFont courseLabelFont()
{
    QFont f = QApplication::font();
    f.setPixelSize(11);
    return f;
}

bool saveBitmapFile(const QString& path, const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString why;
    // Encoding in memory first means a failed conversion never touches the file on disk.
    if (!image.save(&buffer, "BMP"))
        why = QStringLiteral("Das Bild kann nicht umgewandelt werden.");
    else if (ddc::writeFileAtomic(path, bytes, &why))
        return true;
    ddc::showMessage(cannotWriteFileText(path, why), ddc::MsgIcon::Error);
    return false;
}

} // namespace zeptor
