/*
 * Keeps the list of recent run files compact and derives the file menu's history items from it.
 */
#include "zeptor/shell/history.h"

#include "common/fileio.h"

namespace zeptor {

namespace {

bool exists(const FileExistsFn& fn, const QString& path)
{
    return fn ? fn(path) : ddc::fileExists(path);
}

} // namespace

void SortHistory(HistoryEntries& e, const FileExistsFn& fn)
{
    for (int i = 1; i <= 4; ++i)
        if (!e[i].isEmpty() && !exists(fn, e[i]))
            e[i].clear();
    for (int pos = 1; pos <= 3; ++pos) {
        if (!e[pos].isEmpty())
            continue;
        // Entry 5 is copied into entry 4 and must therefore be empty: A, empty, C, D becomes A, C,
        // D, empty.
        for (int k = pos; k <= 4; ++k)
            e[k] = e[k + 1];
    }
}

HistoryMenu UpdateHistoryMenu(HistoryEntries& e, const FileExistsFn& fn)
{
    SortHistory(e, fn);
    HistoryMenu m;
    for (int i = 0; i < 4; ++i) {
        m.captions[i] = QLatin1Char('&') + QString::number(i + 1) + QLatin1Char(' ') + e[i + 1];
        m.visible[i] = !e[i + 1].isEmpty();
    }
    m.separatorVisible = m.visible[0];
    return m;
}

HistoryMenu NewLastFile(HistoryEntries& e, const QString& name, const FileExistsFn& fn)
{
    for (int i = 1; i <= 4; ++i)
        if (e[i] == name)
            e[i].clear();
    // Closing gaps before the shift means that the oldest entry is dropped only when all four
    // places are taken.
    SortHistory(e, fn);
    for (int i = 4; i >= 2; --i)
        e[i] = e[i - 1];
    e[1] = name;
    // Sorts once more, so a name whose file does not exist disappears from position 1 again.
    return UpdateHistoryMenu(e, fn);
}

} // namespace zeptor
