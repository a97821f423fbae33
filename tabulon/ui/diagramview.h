#pragma once
// The diagram's paint box: draws the block as dots over the index, the marked ranges, the axes and
// the mean of the selection; a press selects one index, a drag selects a range.

#include "tabulon/tabulonlogic.h"

#include <QColor>
#include <QWidget>

namespace tabulon {

class DiagramView : public QWidget {
    Q_OBJECT
public:
    DiagramView(const BlockDocument& doc, TDiagram& diagram, QWidget* parent = nullptr);

    QColor CurveColour = QColor(0, 255, 0);   // clLime
    int curveWidth = 1;
    bool showMean = false;
    double SelectionMean = 0;
    std::vector<int> selection;               // selected indices (for the mean strokes)
    int focusedIndex = 0;                     // the list's focused index (anchor of a drag)

    /// Sets the paint height and lays the diagram out again.
    void setPaintHeight(int h);

signals:
    void indexPressed(int index);
    void rangeDragged(int focused, int end);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    const BlockDocument& doc_;
    TDiagram& d_;
    bool dragging_ = false;
    bool dragged_ = false;
    int dragIndex_ = 0;
};

} // namespace tabulon
