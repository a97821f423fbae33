#pragma once
// A source file as the translator reads it: at most 400 lines of at most 80 characters, raw
// Windows-1252 bytes. Lines end with CR LF, LF or CR; a Ctrl-Z ends the text; a missing or empty
// file reads as one empty line.
//
// Nothing is lost silently: for each kept line the characters past column 80 are remembered as
// its remainder (so the reader can tell a harmless cut - blanks or a comment - from a cut
// statement), and the file remembers whether text follows line 400.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace zeptor {

constexpr int kMaxSourceLines = 400;
constexpr int kMaxLineChars = 80;

class SourceFile {
public:
    /// Reads the file; `exists` tells whether it could be read at all.
    static SourceFile load(const QString& path);
    /// From bytes in memory (tests, fuzzing).
    static SourceFile fromBytes(const QString& path, const QByteArray& bytes);

    const QString& path() const { return path_; }
    bool exists() const { return exists_; }
    /// Lines kept (1..400).
    int lineCount() const { return static_cast<int>(lines_.size()); }
    /// Line y (1-based), cut to 80 characters.
    std::string_view line(int y) const
    {
        const Line& l = lines_[static_cast<std::size_t>(y - 1)];
        return {data_.constData() + l.begin, l.len};
    }
    /// The characters of line y past column 80 that are not blanks or tabulators only (empty
    /// when nothing but blanks was cut off).
    std::string_view remainder(int y) const
    {
        const Line& l = lines_[static_cast<std::size_t>(y - 1)];
        return {data_.constData() + l.begin + l.len, l.rest};
    }
    /// Where the file's bytes end: the lines' bytes and what follows them up to here may be read.
    const char* bytesEnd() const { return data_.constData() + data_.size(); }
    /// Text other than blanks follows line 400 (it would not be read).
    bool textBeyondLastLine() const { return beyond_; }

private:
    struct Line {
        std::uint32_t begin = 0;
        std::uint32_t len = 0;   // at most 80
        std::uint32_t rest = 0;  // bytes past column 80, when any of them is not a blank
    };
    QString path_;
    QByteArray data_;
    std::vector<Line> lines_;
    bool exists_ = false;
    bool beyond_ = false;
};

} // namespace zeptor
