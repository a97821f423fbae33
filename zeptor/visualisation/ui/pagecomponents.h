#pragma once
// The widgets of the page's own elements: `TBildelement`, `TMultiBild`, `TLabelAusDatei`,
// `TBitmapAusDatei` and `TMemoLine` with its dialog `TdlgMemoLineTime`. Each is a thin view of its
// model (zeptor/visualisation/pagecomponents.h): the layout's properties go to the model in
// stream order, the widget draws what the model says and keeps the pixels of the pictures (read
// as BMP, then as JPEG; a picture that is neither draws the placeholder).
//
// `registerPageComponents` puts these and the instruments (instruments.h) into the element
// factory; the factory does it when it is made.

#include "zeptor/visualisation/pagecomponents.h"
#include "zeptor/visualisation/ui/pagearea.h"

#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>

class QLabel;
class QMenu;

namespace zeptor {

/// Reads a picture as a BMP, or failing that as a JPEG; a null image when it is neither.
QImage readElementPicture(const QString& path);

/// Draws a picture element: brush white, pen black; the placeholder (the rectangle with both
/// diagonals), the picture stretched, or the element filled and the picture unscaled at (0, 0).
void paintPicture(QPainter& p, const QSize& size, const PicturePaint& what, const QImage& picture);

/// The common part of the own elements: the stored element (name, bounds, Tag, font), placed
/// at its bounds (or its default size), reporting clicks to the page.
class TOwnElement : public QWidget, public StoredElement, public PageElementWidget {
    Q_OBJECT
public:
    TOwnElement(const LayoutObject& o, QWidget* parent, QSize defaultSize);
    QWidget* widget() override { return this; }
    PageElement& element() override { return *this; }

protected:
    void changed() override { update(); }
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class TBildelement : public TOwnElement {
    Q_OBJECT
public:
    TBildelement(const LayoutObject& o, QWidget* parent);
    BildelementModel& model() { return model_; }
    const QImage& picture() const { return pictures_[0]; }
    int Seitenverweis() const override { return model_.FSeitenverweis; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::array<QImage, 1> pictures_;
    BildelementModel model_;
};

class TMultiBild : public TOwnElement {
    Q_OBJECT
public:
    TMultiBild(const LayoutObject& o, QWidget* parent);
    MultiBildModel& model() { return model_; }
    const QImage& picture(int slot) const { return pictures_[static_cast<std::size_t>(slot)]; }
    QTimer* RotTimer() const { return timer_; }

    void SetStatus(int n) override;
    int Status() const override { return model_.fStatus; }
    void Start() override;
    void Stop() override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    /// Shows what the model decided: visibility, the timer, a repaint.
    void sync();

    std::array<QImage, MultiBildModel::kParts + 1> pictures_;
    MultiBildModel model_;
    QTimer* timer_;
    bool shown_ = true;   // the page area shows every new element
};

class TBitmapAusDatei : public TOwnElement {
    Q_OBJECT
public:
    TBitmapAusDatei(const LayoutObject& o, QWidget* parent);
    BitmapAusDateiModel& model() { return model_; }
    const QImage& picture() const { return pictures_[0]; }
    void NeueBildnummer(int n) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::array<QImage, 1> pictures_;
    BitmapAusDateiModel model_;
};

class TLabelAusDatei : public TOwnElement {
    Q_OBJECT
public:
    TLabelAusDatei(const LayoutObject& o, QWidget* parent);
    LabelAusDateiModel& model() { return model_; }
    QString Caption() const override { return model_.Caption; }
    void NeueZeilennummer(int n) override;
    /// The popup "PopUpEmailEinAus" with its entry "mnuEMail".
    QMenu* popup() const { return popup_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    LabelAusDateiModel model_;
    QMenu* popup_;
    QAction* mnuEMail_;
};

/// "Zeitpunkt der letzen Eingabe:" and the time of the last entry.
class TdlgMemoLineTime : public QDialog {
    Q_OBJECT
public:
    explicit TdlgMemoLineTime(QWidget* parent = nullptr);
    QLabel* lblZeit() const { return lblZeit_; }

private:
    QLabel* lblZeit_;
};

class TMemoLine : public QLineEdit, public StoredElement, public PageElementWidget {
    Q_OBJECT
public:
    TMemoLine(const LayoutObject& o, QWidget* parent);
    QWidget* widget() override { return this; }
    PageElement& element() override { return *this; }
    MemoLineModel& model() { return model_; }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void leave();
    MemoLineModel model_;
};

/// Registers the own elements and the instruments in the factory.
void registerPageComponents(PageElementFactory& f);

} // namespace zeptor
