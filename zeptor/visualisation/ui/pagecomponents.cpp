/*
 * Draws and drives the page's own elements, each a widget around a model that holds the decisions.
 * A constructor feeds the layout's properties to the model, and painting asks the model what to
 * show. Calls from the page and timer ticks go to the model first, then the widget is refreshed.
 * The memo line differs: it is a line edit whose text is handed to the model when the focus
 * arrives and when it leaves, and leaving saves it. At the end the classes are entered in the
 * factory.
 */
#include "zeptor/visualisation/ui/pagecomponents.h"

#include "common/dialogs.h"
#include "common/ui/tcolorqt.h"
#include "zeptor/visualisation/mailsender.h"
#include "zeptor/visualisation/ui/instruments.h"
#include "zeptor/visualisation/ui/pageelements.h"
#include "zeptor/visualisation/varsetfile.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zeptor {

namespace {

// Width and height fall back separately, and the presence of the property decides, not its value:
// with a `Width` property whose Width() is 0 the result is 1, without the property it is the
// fallback.
QSize sizeOr(const StoredElement& e, QSize fallback, const LayoutObject& o)
{
    const int w = o.property(QStringLiteral("Width")) ? e.Width() : fallback.width();
    const int h = o.property(QStringLiteral("Height")) ? e.Height() : fallback.height();
    return QSize(std::max(w, 1), std::max(h, 1));
}

template <class Model>
void applyInStreamOrder(Model& m, const LayoutObject& o)
{
    // The model gets one property at a time and knows only those before it, so the order must not
    // change.
    for (const LayoutProperty& p : o.properties)
        m.setProperty(p.name, p.value);
}

/// The loader of an element's picture slots.
template <std::size_t N>
PictureLoader loaderInto(std::array<QImage, N>& pictures)
{
    // The array is captured by reference and must outlive the loader; the widgets declare
    // `pictures_` before `model_`, so it is built first and destroyed last. A slot outside 0..N-1
    // changes nothing: with N = 1, slot 1 returns false. A failed read does overwrite its slot
    // with a null image.
    return [&pictures](int slot, const QString& path) {
        if (slot < 0 || static_cast<std::size_t>(slot) >= N)
            return false;
        QImage img = readElementPicture(path);
        pictures[static_cast<std::size_t>(slot)] = img;
        return !img.isNull();
    };
}

} // namespace

QImage readElementPicture(const QString& path)
{
    for (const char* format : {"bmp", "jpeg"}) {
        QImageReader r(path, format);
        r.setDecideFormatFromContent(false);
        QImage img = r.read();
        if (!img.isNull())
            return img;
    }
    return QImage();
}

void paintPicture(QPainter& p, const QSize& size, const PicturePaint& what, const QImage& picture)
{
    const QRect all(QPoint(0, 0), size);
    switch (what.what) {
    case PicturePaint::What::Nothing:
        return;
    case PicturePaint::What::Placeholder:
        p.fillRect(all, Qt::white);
        p.setPen(QPen(Qt::black, 1));
        // A one-pixel pen draws the far edges at x + width and y + height, so both are one less:
        // an element of 100 x 50 gets its last lines at 99 and 49.
        p.drawRect(0, 0, size.width() - 1, size.height() - 1);
        p.drawLine(0, 0, size.width() - 1, size.height() - 1);
        p.drawLine(0, size.height() - 1, size.width() - 1, 0);
        return;
    case PicturePaint::What::Picture:
        if (what.stretch) {
            p.drawImage(all, picture);
        } else {
            // An unscaled picture may be smaller than the element. Under WA_OpaquePaintEvent Qt
            // does not clear the rest, and old pixels would stay there.
            p.fillRect(all, Qt::white);
            p.drawImage(0, 0, picture);
        }
        return;
    }
}

// ---- Common part --------------------------------------------------------------------------------

TOwnElement::TOwnElement(const LayoutObject& o, QWidget* parent, QSize defaultSize) : QWidget(parent), StoredElement(o)
{
    setObjectName(o.name);
    setGeometry(QRect(QPoint(Left(), Top()), sizeOr(*this, defaultSize, o)));
    setFont(elementFont(Font(), QApplication::font()));
}

void TOwnElement::mouseReleaseEvent(QMouseEvent* e)
{
    reportMouseUp(e->button());
}

// Qt sends press, release, double click, release, so the page hears mouse up, double click and
// mouse up again.
void TOwnElement::mouseDoubleClickEvent(QMouseEvent*)
{
    reportDblClick();
}

// ---- TBildelement -------------------------------------------------------------------------------

TBildelement::TBildelement(const LayoutObject& o, QWidget* parent)
    : TOwnElement(o, parent, QSize(BildelementModel::kDefaultWidth, BildelementModel::kDefaultHeight)),
      model_(loaderInto(pictures_))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    applyInStreamOrder(model_, o);
}

void TBildelement::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPicture(p, size(), model_.paintState(), pictures_[0]);
}

// ---- TMultiBild ---------------------------------------------------------------------------------

TMultiBild::TMultiBild(const LayoutObject& o, QWidget* parent)
    : TOwnElement(o, parent, QSize(MultiBildModel::kDefaultWidth, MultiBildModel::kDefaultHeight)),
      model_(loaderInto(pictures_)), timer_(new QTimer(this))
{
    timer_->setObjectName(QStringLiteral("RotTimer"));
    connect(timer_, &QTimer::timeout, this, [this] {
        model_.OnRotTimer();
        sync();
    });
    applyInStreamOrder(model_, o);
    sync();
}

void TMultiBild::sync()
{
    const PicturePaint s = model_.paintState();
    // The attribute promises that every pixel is painted. With Nothing the widget paints none, so
    // it is taken back and the page shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, s.what != PicturePaint::What::Nothing);
    if (shown_ != model_.visible) {
        shown_ = model_.visible;
        setVisible(shown_);
    }
    // An interval of 0 would fire on each pass of the event loop. A model interval of 0 or less
    // becomes 1 here, but the timer is then stopped below.
    timer_->setInterval(std::max(model_.timerInterval, 1));
    if (model_.timerEnabled && model_.timerInterval > 0) {
        if (!timer_->isActive())
            timer_->start();
    } else {
        timer_->stop();
    }
    update();
}

void TMultiBild::SetStatus(int n)
{
    model_.SetStatus(n);
    sync();
}

void TMultiBild::Start()
{
    model_.Start();
    sync();
}

void TMultiBild::Stop()
{
    model_.Stop();
    sync();
}

void TMultiBild::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const PicturePaint s = model_.paintState();
    // The slot has to lie in 0..kParts even when there is nothing to paint, as the array is
    // indexed before paintPicture() looks at the state.
    paintPicture(p, size(), s, pictures_[static_cast<std::size_t>(s.slot)]);
}

// ---- TBitmapAusDatei ----------------------------------------------------------------------------

TBitmapAusDatei::TBitmapAusDatei(const LayoutObject& o, QWidget* parent)
    : TOwnElement(o, parent, QSize(BitmapAusDateiModel::kDefaultWidth, BitmapAusDateiModel::kDefaultHeight)),
      model_(loaderInto(pictures_))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    applyInStreamOrder(model_, o);
}

void TBitmapAusDatei::NeueBildnummer(int n)
{
    StoredElement::NeueBildnummer(n);
    model_.NeueBildnummer(n);
    update();
}

void TBitmapAusDatei::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPicture(p, size(), model_.paintState(), pictures_[0]);
}

// ---- TLabelAusDatei -----------------------------------------------------------------------------

TLabelAusDatei::TLabelAusDatei(const LayoutObject& o, QWidget* parent)
    : TOwnElement(o, parent, QSize(65, 17)), model_([](const MailJob& job) {
          // The queue is asked for at each job, so it may be set after the label was made; while
          // there is none the job is dropped.
          if (MailQueue* q = pageMailQueue())
              q->enqueue(job);
      })
{
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopUpEmailEinAus"));
    mnuEMail_ = popup_->addAction(QStringLiteral("EMail aktiv"));
    mnuEMail_->setObjectName(QStringLiteral("mnuEMail"));
    mnuEMail_->setCheckable(true);
    // Bound to triggered, not toggled: the setChecked() before the popup opens must not count as a
    // click of the user.
    connect(mnuEMail_, &QAction::triggered, this, [this] { model_.PopupMenuClick(); });
    applyInStreamOrder(model_, o);
}

void TLabelAusDatei::NeueZeilennummer(int n)
{
    StoredElement::NeueZeilennummer(n);
    model_.NeueZeilennummer(n);
    update();
}

void TLabelAusDatei::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!model_.Transparent)
        p.fillRect(rect(), Color() ? ddc::toQColor(*Color()) : palette().color(QPalette::Window));
    p.setPen(Font().color ? ddc::toQColor(*Font().color) : QColor(Qt::black));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, model_.Caption);
}

void TLabelAusDatei::mousePressEvent(QMouseEvent* e)
{
    // `ClickEmailAnAus`: Ctrl and the left button switch the mail of this line on or off.
    if (model_.popupWanted(e->button() == Qt::LeftButton, e->modifiers() & Qt::ControlModifier)) {
        // Qt flips the check mark itself on a click, so it is set from the model each time before
        // the menu shows.
        mnuEMail_->setChecked(model_.EmailSendenAktiv);
        popup_->popup(e->globalPosition().toPoint());
        return;
    }
    TOwnElement::mousePressEvent(e);
}

// ---- TMemoLine ----------------------------------------------------------------------------------

TdlgMemoLineTime::TdlgMemoLineTime(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgMemoLineTime"));
    auto* l = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Zeitpunkt der letzen Eingabe:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    lblZeit_ = new QLabel(QStringLiteral("00.00.00 00:00:00"), this);
    lblZeit_->setObjectName(QStringLiteral("lblZeit"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    l->addWidget(label);
    l->addWidget(lblZeit_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    l->addLayout(row);
}

TMemoLine::TMemoLine(const LayoutObject& o, QWidget* parent) : QLineEdit(parent), StoredElement(o)
{
    setObjectName(o.name);
    setGeometry(QRect(QPoint(Left(), Top()), sizeOr(*this, QSize(121, 21), o)));
    setFrame(false);
    setFont(elementFont(Font(), QApplication::font()));
    // The formats come before the properties, so the model has them whatever a property makes it
    // do.
    model_.formats = pageFormats();
    for (const LayoutProperty& p : o.properties)
        model_.setProperty(p.name, p.value);
    setText(model_.Text);
}

void TMemoLine::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Must match focusOutEvent(): a focus lost for these reasons ended no edit, so StartEdit()
    // must not run a second time when it returns.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;   // the edit goes on
    model_.Text = text();
    model_.StartEdit();
}

void TMemoLine::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // A popup (the edit's own menu) or another window takes the focus only for a while: the edit
    // ends when the focus moves to another place of the page.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;
    model_.Text = text();
    QString why;
    if (!model_.TextSpeichern(&why))
        ddc::showMessage(cannotWriteFileText(elementFilePath(model_.Dateiname), why), ddc::MsgIcon::Error);
}

// Ends the edit by giving the focus away; the reason is none of those focusOutEvent() passes over,
// so the text is saved there. If the parent is missing or does not take the focus, clearFocus()
// gives it up.
void TMemoLine::leave()
{
    if (QWidget* p = parentWidget())
        p->setFocus(Qt::OtherFocusReason);
    if (hasFocus())
        clearFocus();
}

void TMemoLine::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        leave();
        return;
    case Qt::Key_Escape:
        // The model's text has to be in the edit before leave(), since focusOutEvent() reads it
        // back into the model and saves it.
        model_.escape();
        setText(model_.Text);
        leave();
        return;
    default:
        QLineEdit::keyPressEvent(e);
    }
}

void TMemoLine::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        // exec() returns once the dialog is closed. The dialog takes the focus as a change of the
        // active window, so an edit in progress goes on afterwards.
        TdlgMemoLineTime dlg(this);
        dlg.setWindowTitle(name());
        dlg.lblZeit()->setText(model_.GetLastChange());
        dlg.exec();
        return;
    }
    QLineEdit::mousePressEvent(e);
}

// ---- Registration -------------------------------------------------------------------------------

void registerPageComponents(PageElementFactory& f)
{
    auto reg = [&f](const char* name, auto make) {
        // The creator outlives this call and therefore holds `make` by value; the stated return
        // type turns the various widget pointers into the one the factory stores.
        f.registerClass(QString::fromLatin1(name), [make](const LayoutObject& o, QWidget* parent) -> PageElementWidget* {
            return make(o, parent);
        });
    };
    reg("TBildelement", [](const LayoutObject& o, QWidget* p) { return new TBildelement(o, p); });
    reg("TMultiBild", [](const LayoutObject& o, QWidget* p) { return new TMultiBild(o, p); });
    reg("TLabelAusDatei", [](const LayoutObject& o, QWidget* p) { return new TLabelAusDatei(o, p); });
    reg("TBitmapAusDatei", [](const LayoutObject& o, QWidget* p) { return new TBitmapAusDatei(o, p); });
    reg("TMemoLine", [](const LayoutObject& o, QWidget* p) { return new TMemoLine(o, p); });
    registerInstruments(f);
}

} // namespace zeptor
