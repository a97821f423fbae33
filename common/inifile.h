#pragma once
// Profile-style ini file with the semantics of the Windows profile functions, so ini files written
// by earlier versions of Zeptor and Qvxview read as they are, and ours read there:
//  - sections and keys compare without regard to case; the first matching section and key win;
//  - values are raw text (no escaping: a backslash stays a backslash); blanks around keys and
//    values are dropped, and one pair of enclosing quotes is removed when reading;
//  - Booleans are written as 0 and 1 and read as "integer value <> 0";
//  - the file is Windows-1252 with CR LF; LF alone is read too.
//
// Writes are collected and applied by flush() as a read-modify-write of the file on disk: the file
// is read again, only the written keys change, every other line (comments, sections and keys of
// other programs) stays byte for byte, and the result replaces the file atomically. Two programs
// sharing one ini file therefore never overwrite each other's keys.

#include <QString>
#include <QStringList>

#include <vector>

namespace ddc {

class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }

    /// Reads the file again from disk (pending writes stay pending and stay visible).
    void reload();

    QString readString(const QString& section, const QString& key, const QString& def) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;
    bool valueExists(const QString& section, const QString& key) const;
    bool sectionExists(const QString& section) const;
    QStringList readSection(const QString& section) const;   // key names in file order
    QStringList readSections() const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

    bool hasPendingWrites() const { return !pending_.empty(); }
    /// Applies the pending writes to the file on disk. Returns false when the file cannot be
    /// written (the pending writes are then kept).
    bool flush(QString* error = nullptr);

    /// The text of the file as it would be written now (for tests and diagnostics).
    QByteArray render() const;

private:
    struct Line {
        QByteArray raw;        // the line as read, without its line end
    };
    struct Op {
        enum Kind { Write, DeleteKey, EraseSection } kind;
        QString section, key, value;
    };
    static void apply(std::vector<Line>& lines, const Op& op);
    static std::vector<Line> parse(const QByteArray& data);
    std::vector<Line> current() const;
    static bool find(const std::vector<Line>& lines, const QString& section, const QString& key, QString* value);

    QString path_;
    std::vector<Line> disk_;
    std::vector<Op> pending_;
};

} // namespace ddc
