#pragma once
// The history of run files in the file menu: entries 1..4 of LastEditPathArray (entry 5 stays
// empty and serves the shifting).

#include <QString>

#include <array>
#include <functional>

namespace zeptor {

using HistoryEntries = std::array<QString, 6>;   // index 0 unused, 1..4 entries, 5 spare
using FileExistsFn = std::function<bool(const QString&)>;

/// The four history items of the file menu as UpdateHistoryMenu leaves them.
struct HistoryMenu {
    std::array<QString, 4> captions;   // "&1 " + entry .. "&4 " + entry
    std::array<bool, 4> visible{};     // an item is visible exactly when its entry is not empty
    bool separatorVisible = false;     // the separator is visible when item 1 is
};

/// Clears every entry whose file does not exist, then closes gaps in one pass over positions
/// 1, 2, 3 (two neighbouring gaps can leave one gap).
void SortHistory(HistoryEntries& e, const FileExistsFn& exists = {});
/// SortHistory and the menu items for the entries.
HistoryMenu UpdateHistoryMenu(HistoryEntries& e, const FileExistsFn& exists = {});
/// Puts `name` at position 1: equal entries are cleared (exact comparison), the history is sorted,
/// entries 1..3 move to 2..4.
HistoryMenu NewLastFile(HistoryEntries& e, const QString& name, const FileExistsFn& exists = {});

} // namespace zeptor
