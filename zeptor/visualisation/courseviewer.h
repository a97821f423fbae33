#pragma once
// The recorded-course viewer without its window (`TfrmGetWert`, zeptor/visualisation/ui): a still
// picture of the course the visualisation recorded, a cursor that reads every channel's value at
// one point, a detail view of 600 points, the zoom rectangle, the picture file and what closing
// hands back to the visualisation or the link.
//
// The picture: curve k's point j lies at pixel (40 + x, 20 + y), x = (j + 1) div 2 in the overview
// (two points a column, odd points drawn), x = j + 1 in the detail view; y from the zero line
// XAchse and the scale Faktor of the visualisation (thousandths per pixel; FaktorRT for a
// controller course). The cursor lies in columns 41..640.
//
// The viewer draws from its own copy of the course (`ScrSpch`), taken when it opens; the readout,
// the picture file and a new overview read the visualisation's course itself.

#include "zeptor/visualisation/coursezoom.h"
#include "zeptor/visualisation/visualis.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

namespace zeptor {

class CourseViewer {
public:
    /// `FormCreate`: the visualisation's course copied, overview (lang 2) from point 1, cursor at
    /// column 41, no zoom rectangle. `SimuLief` notes whether the simulation was running.
    explicit CourseViewer(Visualis& v);

    Visualis& v;
    bool SimuLief = false;
    int lang = 2;               // points per pixel column: 2 overview, 1 detail
    int FktSpchPtr = 1;         // first point shown
    bool resetflag = false;     // the overview was restored by the last Enter
    bool zoom = false;          // zoom selection mode
    ZoomRect zoomRect;          // the rectangle being dragged, picture pixels
    std::vector<CoursePoint> ScrSpch;
    int cursorX = 41;
    int WorkSpaceHeight = 0;
    double fHeightFactor = 1.0;

    // What the window shows.
    std::array<QString, 16> lblsVar;    // channel names
    std::array<QString, 16> lblsWerte;  // values under the cursor
    QString xReadout;                   // the "X-Position:" readout

    void setSurface(VisuSurface* s) { surface_ = s; }
    VisuSurface* surface() const { return surface_; }

    /// "Werte  auslesen " + the run file's directory shortened to 25 characters + its name.
    QString caption() const;
    /// "Zeitverlauf " + the directory shortened to 12 characters + the run file's name.
    QString savedCaption() const;

    // ---- Picture ------------------------------------------------------------------------------
    /// The axes of the picture.
    void OutKoordSys(VisuSurface& s) const;
    /// Redraws the picture from points a..b of the copy (moved to the front of the copy first).
    void ChangeScreen(int a, int b);
    /// The row of a sample of curve k (0-based) in the run mode, before the 20-row offset; false
    /// when it cannot be computed.
    bool curveRow(std::int64_t sample, std::size_t k, std::int64_t& y) const;
    /// The point and its pixel column of point j (1..1200) in the current view.
    int columnOf(int j) const { return lang == 2 ? (j + 1) / 2 : j + 1; }

    // ---- Cursor -------------------------------------------------------------------------------
    /// The course point under the cursor: lang x (x - 40) - lang + FktSpchPtr, in 1..1200.
    int readoutPoint() const;
    /// `WertAuslesen`: the cursor wrapped into 41..640, then the values of its point and the x
    /// readout.
    void WertAuslesen();
    /// A cursor key: +-1 pixel, with Ctrl (and nothing else) +-11.
    void cursorKey(bool right, bool ctrlOnly);
    /// The cursor placed at column x (a drag or a mouse release), then the readout.
    void placeCursor(int x);
    /// Enter: between the overview and the detail view of 600 points around the cursor.
    void Enter();

    // ---- Layout -------------------------------------------------------------------------------
    /// `FormResize` for a picture of `pictureHeight` rows in a window `windowHeight` high: the
    /// visualisation's five zero-line rows for this picture, the zero line carried to the row of
    /// the same order.
    void FormResize(int pictureHeight, int windowHeight);

    // ---- Zoom ---------------------------------------------------------------------------------
    /// "&Zoom": selection mode on, the globals' range set to the whole course, no rectangle.
    void startZoom();
    void zoomPress(int x, int y);
    void zoomMove(int x, int y);
    enum class ZoomRelease {
        Nothing,   // on the start's row or column: the selection goes on
        Zoom,      // right of and below the start: a zoom window for zoomRect
        WrongWay,  // left of or above: the message
    };
    /// The release of the mouse in zoom mode. For Zoom and WrongWay the selection ends (rectangle
    /// reset, zoom mode off); for Zoom the rectangle to zoom is in *zoomed.
    ZoomRelease zoomRelease(int x, int y, ZoomRect* zoomed);
    /// The message for a rectangle dragged the wrong way.
    static QString wrongWayText();
    /// The copy a new zoom works on: the course as the overview shows it, in thousandths (a
    /// controller course converted); from the detail view the 600 points shown, each taken twice.
    std::vector<CoursePoint> zoomCopy() const;
    /// The range the new zoom starts from: the whole course (the points shown in the detail view)
    /// between rows 410 and 10 of the zero line.
    ZoomRange zoomStartRange() const;
    ZoomScale zoomScale() const;
    /// A rectangle of the viewer's picture in the zoom's rows (the viewer draws 20 rows lower).
    static ZoomRect toZoomRows(const ZoomRect& r);
    /// "Zoom :" + directory (dirChars) + file + "  Faktor(Abszisse): " + x + "  Faktor(Ordinate): " + y.
    QString zoomCaption(const ZoomRange& r, int dirChars) const;

    // ---- Files --------------------------------------------------------------------------------
    /// The proposed picture name: the run file with ".B" + the first free number (99 when all are
    /// taken).
    QString proposedPictureName() const;
    /// The picture text: the 16 names, then 1200 lines of 16 values in the 23-character form.
    QByteArray pictureText() const;
    /// `SaveGraph`: the picture file written through a temporary file; false (the old file kept)
    /// with the reason in *error.
    bool SaveGraph(const QString& Dateiname, QString* error = nullptr) const;
    /// The proposed bitmap name: the run file with ".bmp".
    QString proposedBitmapName() const;
    /// The third header line of a printout or export: "X-Wert: " + point + "         Zeptor     " +
    /// the directory shortened to dirChars + the run file's name.
    QString headerLine(int dirChars) const;

    /// After the normalisation dialog: FaktorRT for a controller course, the picture redrawn, the
    /// variable set saved.
    void afterNorm();

    /// `FormClose`'s hand-over. Master-slave: the course cleared, the controller's course position
    /// 0, the course read state, and the next value request through the link. Returns whether the
    /// simulation goes on (it was running when the viewer opened).
    bool closeHandOver();

private:
    bool ms() const { return v.g.process_flg == MS; }
    VisuSurface* surface_ = nullptr;
};

} // namespace zeptor
