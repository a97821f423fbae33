#pragma once
// TXYPlotter: the XY plotter panel that Zeptor's technology pages and Qvxview's protocol and
// scatter-curve windows place on their windows. A thin view of xyplot::XYPlotter: it shows the
// model's title bar, buttons, image, value labels and marker, replays the model's drawing steps
// onto its picture and hands mouse and button events to the model.
//
// Changes of the model reach the children at the next turn of the event loop (sync() applies
// them at once), so that thousands of points cost one repaint.

#include "controls/xyplot/xyplotter.h"

#include <QFont>
#include <QFrame>
#include <QImage>

#include <array>

class QLabel;
class QToolButton;

namespace xyplot {

class TXYPlotter;

/// The drawing surface `Img`: a picture that keeps what was drawn on it.
class XYImage : public QWidget {
    Q_OBJECT
public:
    XYImage(TXYPlotter* plotter, QWidget* parent);
    /// The canvas callers draw on (pen colour, captions); its steps appear on the picture.
    XYCanvas& Canvas();
    /// The picture with every drawing step so far.
    const QImage& Picture();
    /// Replays the canvas's pending steps onto the picture.
    void flush();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    TXYPlotter* plotter_;
    QImage picture_;
};

/// The marker `shpMarkierung`: a red line or a blue circle on the image panel.
class XYMarker : public QWidget {
    Q_OBJECT
public:
    XYMarker(TXYPlotter* plotter, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    TXYPlotter* plotter_;
};

class TXYPlotter : public QFrame, private XYPlotter::Listener {
    Q_OBJECT
    Q_PROPERTY(QString TitelText READ TitelText WRITE SetTitelText)
    Q_PROPERTY(QFont TitelFont READ TitelFont WRITE SetTitelFont)
    Q_PROPERTY(double xWert READ xWert WRITE setXWert)
    Q_PROPERTY(double yWert READ yWert WRITE setYWert)
    Q_PROPERTY(bool AutoSkalierungX READ AutoSkalierungX WRITE setAutoSkalierungX)
    Q_PROPERTY(double xWertMin READ xWertMin WRITE setXWertMin)
    Q_PROPERTY(double xWertMax READ xWertMax WRITE setXWertMax)
    Q_PROPERTY(double xNormierGrenze READ xNormierGrenze WRITE setXNormierGrenze)
    Q_PROPERTY(bool AutoSkalierungY READ AutoSkalierungY WRITE setAutoSkalierungY)
    Q_PROPERTY(double yWertMin READ yWertMin WRITE setYWertMin)
    Q_PROPERTY(double yWertMax READ yWertMax WRITE setYWertMax)
    Q_PROPERTY(double yNormierGrenze READ yNormierGrenze WRITE setYNormierGrenze)
    Q_PROPERTY(int Filtertiefe READ Filtertiefe WRITE setFiltertiefe)
    Q_PROPERTY(xyplot::TLoeschart Loeschart READ Loeschart WRITE setLoeschart)
    Q_PROPERTY(int Loeschanzahl READ Loeschanzahl WRITE setLoeschanzahl)
    Q_PROPERTY(int Speichertiefe READ Speichertiefe WRITE SetSpeichertiefe)
    Q_PROPERTY(xyplot::TMarkierung Kursor READ Kursor WRITE setKursor)
    Q_PROPERTY(QString Kopfdatei READ Kopfdatei WRITE setKopfdatei)

public:
    explicit TXYPlotter(QWidget* parent = nullptr);
    ~TXYPlotter() override;

    QSize sizeHint() const override { return {XYPlotter::kDefaultWidth, XYPlotter::kDefaultHeight}; }

    /// The model behind the panel.
    XYPlotter& plot() { return plot_; }
    const XYPlotter& plot() const { return plot_; }

    // Published properties.
    QString TitelText() const { return plot_.TitelText(); }
    void SetTitelText(const QString& text) { plot_.SetTitelText(text); }
    QFont TitelFont() const { return FTitelFont; }
    void SetTitelFont(const QFont& font);
    double xWert() const { return plot_.xWert(); }
    void setXWert(double v) { plot_.setXWert(v); }
    double yWert() const { return plot_.yWert(); }
    void setYWert(double v) { plot_.setYWert(v); }
    bool AutoSkalierungX() const { return plot_.AutoSkalierungX(); }
    void setAutoSkalierungX(bool on) { plot_.setAutoSkalierungX(on); }
    double xWertMin() const { return plot_.xWertMin(); }
    void setXWertMin(double v) { plot_.setXWertMin(v); }
    double xWertMax() const { return plot_.xWertMax(); }
    void setXWertMax(double v) { plot_.setXWertMax(v); }
    double xNormierGrenze() const { return plot_.xNormierGrenze(); }
    void setXNormierGrenze(double v) { plot_.setXNormierGrenze(v); }
    bool AutoSkalierungY() const { return plot_.AutoSkalierungY(); }
    void setAutoSkalierungY(bool on) { plot_.setAutoSkalierungY(on); }
    double yWertMin() const { return plot_.yWertMin(); }
    void setYWertMin(double v) { plot_.setYWertMin(v); }
    double yWertMax() const { return plot_.yWertMax(); }
    void setYWertMax(double v) { plot_.setYWertMax(v); }
    double yNormierGrenze() const { return plot_.yNormierGrenze(); }
    void setYNormierGrenze(double v) { plot_.setYNormierGrenze(v); }
    int Filtertiefe() const { return plot_.Filtertiefe(); }
    void setFiltertiefe(int n) { plot_.setFiltertiefe(n); }
    TLoeschart Loeschart() const { return plot_.Loeschart(); }
    void setLoeschart(TLoeschart a) { plot_.setLoeschart(a); }
    int Loeschanzahl() const { return plot_.Loeschanzahl(); }
    void setLoeschanzahl(int n);
    int Speichertiefe() const { return plot_.Speichertiefe(); }
    void SetSpeichertiefe(int n);
    TMarkierung Kursor() const { return plot_.Kursor(); }
    void setKursor(TMarkierung m) { plot_.setKursor(m); }
    QString Kopfdatei() const { return plot_.Kopfdatei(); }
    void setKopfdatei(const QString& path) { plot_.setKopfdatei(path); }

    // Members the windows use directly.
    std::span<TSpeicherdaten> Speicherdaten() { return plot_.Speicherdaten(); }
    std::int16_t AnzMarkierung() const { return plot_.AnzMarkierung(); }
    void setAnzMarkierung(std::int16_t n) { plot_.setAnzMarkierung(n); }
    QString Pfad() const { return plot_.Pfad(); }
    void setPfad(const QString& dir) { plot_.setPfad(dir); }

    // Operations.
    void NeuerPunkt() { plot_.NeuerPunkt(); }
    void sbnResetClick() { plot_.sbnResetClick(); }
    void sbnStopClick() { plot_.sbnStopClick(); }
    void sbnWeiterClick() { plot_.sbnWeiterClick(); }
    void sbnSpeichernClick() { plot_.sbnSpeichernClick(); }
    void sbnLadenClick() { plot_.sbnLadenClick(); }
    void Buttons_aus() { plot_.Buttons_aus(); }
    void ClearImg() { plot_.ClearImg(); }
    void Protokollwerte_anzeigen() { plot_.Protokollwerte_anzeigen(); }
    void Protokollwerte_filtern(std::int16_t passes) { plot_.Protokollwerte_filtern(passes); }
    void NVRAM_Werte_anzeigen(std::int16_t modus) { plot_.NVRAM_Werte_anzeigen(modus); }

    /// Applies every pending change of the model to the children now.
    void sync();

    // Children, created and owned by the plotter.
    QFrame* pnlTitel = nullptr;
    QLabel* lblTitel = nullptr;
    QToolButton* sbnReset = nullptr;
    QToolButton* sbnStop = nullptr;
    QToolButton* sbnWeiter = nullptr;
    QToolButton* sbnLaden = nullptr;
    QToolButton* sbnSpeichern = nullptr;
    QFrame* pnlImage = nullptr;
    XYImage* Img = nullptr;
    /// [1..6]: x minimum, current x, x maximum, y minimum, current y, y maximum; [0] is unused.
    std::array<QLabel*, 7> lblWerte{};
    XYMarker* shpMarkierung = nullptr;

signals:
    void OnClick(xyplot::TXYPlotter* sender);
    void OnDblClick(xyplot::TXYPlotter* sender);
    void OnMouseDown(xyplot::TXYPlotter* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseMove(xyplot::TXYPlotter* sender, Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseUp(xyplot::TXYPlotter* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    friend class XYImage;
    friend class XYMarker;
    void plotterChanged(unsigned changes) override;
    void applyButtons();
    void applyLayout();
    void applyLabels();
    void applyMarker();
    void applyTitle();
    QToolButton* button(Button b) const;

    XYPlotter plot_;
    QFont FTitelFont;
    unsigned pending_ = 0;
    bool syncQueued_ = false;
    bool applyingButtons_ = false;
};

} // namespace xyplot
