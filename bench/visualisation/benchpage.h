#pragma once
// The window side of a technology page for the benchmarks: the page area in a top-level widget,
// shown offscreen, and the writing of the page files.

#include "zeptor/visualisation/technologyview.h"
#include "zeptor/visualisation/ui/pagearea.h"

#include <QFile>

#include <stdexcept>

namespace zeptor::bench {

inline void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

class BenchWindow : public PageWindow {
public:
    explicit BenchWindow(QSize size = QSize(1100, 700))
    {
        area.resize(size);
        area.show();
    }
    PageArea* pageArea() override { return &area; }
    void technologyViewShown(bool) override {}
    void pageMenuChanged() override {}
    void pageTimersRunning(bool) override {}
    TPageArea area;
};

} // namespace zeptor::bench
