/*
 * Draws the button pictures with QPainter calls on a 16 by 16 pixmap and returns each as an icon.
 * xyGlyph() finds the drawing function by comparing names exactly, case included, so a further
 * glyph needs a function and a row in the table. Nothing is cached: each call that finds its name
 * paints afresh. The name must not be null, since strcmp() reads it.
 */
#include "controls/xyplot/ui/xyglyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cstring>

namespace xyplot {

namespace {

void drawStart(QPainter& p)
{
    // A circular arrow: start again.
    p.setPen(QPen(QColor(0, 0, 160), 2));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: the arc
    // starts at 60 degrees and ends at 340, and the arrowhead covers its start near (10.5, 3.7).
    p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(9, 1);
    head.lineTo(14, 3.5);
    head.lineTo(9.5, 7);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    p.drawPath(head);
}

void drawStop(QPainter& p)
{
    p.setPen(QColor(120, 0, 0));
    p.setBrush(QColor(200, 0, 0));
    p.drawRect(QRectF(3.5, 3.5, 9, 9));
}

void drawWeiter(QPainter& p)
{
    QPainterPath tri;
    tri.moveTo(4, 2.5);
    tri.lineTo(13, 8);
    tri.lineTo(4, 13.5);
    tri.closeSubpath();
    p.setPen(QColor(0, 90, 0));
    p.setBrush(QColor(0, 170, 0));
    p.drawPath(tri);
}

void drawLaden(QPainter& p)
{
    // An opened folder.
    p.setPen(QColor(120, 90, 0));
    p.setBrush(QColor(230, 190, 60));
    p.drawRect(QRectF(1.5, 4.5, 11, 9));
    QPainterPath flap;
    flap.moveTo(3.5, 7.5);
    flap.lineTo(14.5, 7.5);
    flap.lineTo(12.5, 13.5);
    flap.lineTo(1.5, 13.5);
    flap.closeSubpath();
    p.setBrush(QColor(250, 220, 110));
    p.drawPath(flap);
    p.setBrush(QColor(230, 190, 60));
    p.drawRect(QRectF(1.5, 3.5, 4, 1));
}

void drawSpeichern(QPainter& p)
{
    // A disk.
    p.setPen(QColor(20, 20, 90));
    p.setBrush(QColor(60, 60, 170));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
}

} // namespace

QIcon xyGlyph(const char* name)
{
    struct Entry {
        const char* name;
        void (*draw)(QPainter&);
    };
    static const Entry entries[] = {
        {"XY_START", drawStart},   {"XY_STOP", drawStop},           {"XY_WEITER", drawWeiter},
        {"XY_LADEN", drawLaden},   {"XY_SPEICHERN", drawSpeichern},
    };
    for (const Entry& e : entries) {
        if (std::strcmp(e.name, name) != 0)
            continue;
        QPixmap pm(16, 16);
        // A new pixmap holds undefined pixels until it is filled, and these would show around the
        // glyph.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        e.draw(p);
        p.end();
        return QIcon(pm);
    }
    return QIcon();
}

} // namespace xyplot
