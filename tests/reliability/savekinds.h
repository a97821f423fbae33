#pragma once
// Every kind of file the programs save, each saved through the program's own save function with
// contents that depend on a generation number: the kill-during-save child process and the tests
// use the same saves, so the tests know the complete contents of every generation.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace reliability {

enum class SaveKind { Source, ProjectConfig, IniFile, VarSet, Picture, DataBlock, Figure, MemoLine, HeaderText };

const std::vector<SaveKind>& allSaveKinds();
QString kindName(SaveKind k);
bool kindFromName(const QString& name, SaveKind& k);

/// The file a save of this kind writes in `dir` (with a trailing "/").
QString targetPath(SaveKind k, const QString& dir);
/// Files a save of this kind may leave beside its target on purpose (the source's ".BAK").
QStringList companionNames(SaveKind k);

/// Saves generation `gen` into `dir`, as the program does. False when the save failed; *message
/// then holds the text the user is shown (through the dialog seam, or the function's reason where
/// the program shows that text itself).
bool saveGeneration(SaveKind k, const QString& dir, int gen, QString* message = nullptr);

/// Saves into `dir` through the part of the program that tells the user when a save fails, and
/// returns false with the text shown (the editor's save, the project configuration, the ini file
/// at the main window's options, the variable set, the visualisation's picture and data block, the
/// plotter's figure dialog, the page's memo line, the protocol preparation's OK).
bool saveAsTheUserDoes(SaveKind k, const QString& dir, QString* shown);

} // namespace reliability
