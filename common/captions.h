#pragma once
// English caption files: plain Windows-1252 text in the program directory, one caption a line in a
// fixed order. Line n replaces caption n; a missing file or a short one keeps the German text for
// every line it does not have.

#include <QString>
#include <QStringList>

namespace ddc {

class CaptionFile {
public:
    CaptionFile() = default;
    /// Loads `name` from `dir`, found without regard to case; at most `maxLines` lines are used
    /// (0 = all). A missing file gives an empty caption set.
    static CaptionFile load(const QString& dir, const QString& name, int maxLines = 0);
    static CaptionFile fromText(const QByteArray& cp1252Text, int maxLines = 0);

    bool loaded() const { return loaded_; }
    int count() const { return static_cast<int>(lines_.size()); }
    /// Line n (1-based) when the file has it, else the German text.
    QString text(int line, const QString& german) const;

private:
    QStringList lines_;
    bool loaded_ = false;
};

/// The caption without its "&" accelerator marks ("&&" stands for one "&").
QString plainCaption(const QString& caption);
/// The message of a menu item whose work is not available yet.
QString notAvailableText(const QString& caption);

} // namespace ddc
