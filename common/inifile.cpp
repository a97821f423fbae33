/*
 * Reads and edits ini files as a list of raw lines plus a queue of pending operations. Lookups
 * work on current(), which copies the lines last read and replays the queue over them, so a write
 * is visible to readers before it reaches the disk. The write and delete methods just append to
 * the queue; flush() reads the file again, replays the queue, writes the result and then empties
 * the queue. Lines are parsed anew at each lookup, with Windows-1252 converted at that point.
 */
#include "common/inifile.h"

#include "common/cp1252.h"
#include "common/fileio.h"

namespace ddc {

namespace {

// The flag is separate from the name because "[]" is a section with an empty name. Text after the
// first "]" is ignored, and a line such as "[abc" without one is no section header.
QString sectionName(const QByteArray& raw, bool* isSection)
{
    QByteArray t = raw.trimmed();
    *isSection = false;
    if (t.startsWith('[')) {
        qsizetype end = t.indexOf(']');
        if (end > 0) {
            *isSection = true;
            return fromCp1252(t.mid(1, end - 1)).trimmed();
        }
    }
    return QString();
}

// Splits "key=value"; returns false for lines without "=" and for comments.
bool splitKey(const QByteArray& raw, QString* key, QString* value)
{
    QByteArray t = raw.trimmed();
    if (t.isEmpty() || t.startsWith(';'))
        return false;
    // The first "=" divides the line, so "a=b=c" gives key "a" and value "b=c". Callers rule out
    // section headers first, because "[a=b]" would pass here as a key.
    qsizetype eq = t.indexOf('=');
    if (eq < 0)
        return false;
    *key = fromCp1252(t.left(eq)).trimmed();
    if (value)
        *value = fromCp1252(t.mid(eq + 1)).trimmed();
    return true;
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString unquote(const QString& v)
{
    // The length test keeps a lone quote character from counting as both ends of a pair. Blanks
    // inside the quotes survive, since trimming was done before.
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) ||
                          (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path))
{
    reload();
}

void IniFile::reload()
{
    auto data = readFile(path_);
    // A file that cannot be read counts as empty; lookups then see just the pending writes.
    disk_ = data ? parse(*data) : std::vector<Line>{};
}

std::vector<IniFile::Line> IniFile::parse(const QByteArray& data)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    // A last line without a line end is kept, and a line end at the very end of the data adds no
    // empty line.
    while (start < data.size()) {
        qsizetype nl = data.indexOf('\n', start);
        qsizetype end = nl < 0 ? data.size() : nl;
        QByteArray raw = data.mid(start, end - start);
        if (raw.endsWith('\r'))
            raw.chop(1);
        lines.push_back({raw});
        if (nl < 0)
            break;
        start = nl + 1;
    }
    return lines;
}

std::vector<IniFile::Line> IniFile::current() const
{
    std::vector<Line> lines = disk_;
    // Order matters: for a section that occurs once, erasing it and then writing a key leaves the
    // section with that key alone, while the reverse order leaves neither.
    for (const Op& op : pending_)
        apply(lines, op);
    return lines;
}

bool IniFile::find(const std::vector<Line>& lines, const QString& section, const QString& key, QString* value)
{
    bool inSection = false;
    for (const Line& l : lines) {
        bool isSec;
        QString name = sectionName(l.raw, &isSec);
        if (isSec) {
            if (inSection)
                return false; // only the first matching section counts
            inSection = same(name, section);
            continue;
        }
        if (!inSection)
            continue;
        QString k, v;
        if (splitKey(l.raw, &k, &v) && same(k, key)) {
            if (value)
                *value = v;
            return true;
        }
    }
    return false;
}

// Edits the first matching section only, in line with find(); a key in a later section of the same
// name is neither found nor changed.
void IniFile::apply(std::vector<Line>& lines, const Op& op)
{
    // Locate the first matching section: [secStart, secEnd).
    qsizetype secStart = -1, secEnd = -1;
    for (qsizetype i = 0; i < static_cast<qsizetype>(lines.size()); ++i) {
        bool isSec;
        QString name = sectionName(lines[i].raw, &isSec);
        if (!isSec)
            continue;
        if (secStart >= 0) {
            secEnd = i;
            break;
        }
        if (same(name, op.section))
            secStart = i;
    }
    if (secStart >= 0 && secEnd < 0)
        secEnd = static_cast<qsizetype>(lines.size());

    if (op.kind == Op::EraseSection) {
        if (secStart >= 0)
            lines.erase(lines.begin() + secStart, lines.begin() + secEnd);
        return;
    }
    qsizetype keyLine = -1;
    // A new key goes after the last non-blank line of the section, which keeps the blank lines
    // before the next header in place. With the lines "[A]", "x=1", "", "[B]" lastContent is 1 and
    // the key is inserted at index 2. In an empty section it stays on the header line.
    qsizetype lastContent = secStart;
    if (secStart >= 0) {
        for (qsizetype i = secStart + 1; i < secEnd; ++i) {
            if (!lines[i].raw.trimmed().isEmpty())
                lastContent = i;
            QString k;
            if (keyLine < 0 && splitKey(lines[i].raw, &k, nullptr) && same(k, op.key))
                keyLine = i;
        }
    }
    if (op.kind == Op::DeleteKey) {
        if (keyLine >= 0)
            lines.erase(lines.begin() + keyLine);
        return;
    }
    QByteArray newLine = toCp1252Bytes(op.key) + '=' + toCp1252Bytes(op.value);
    if (keyLine >= 0) {
        // Keep the key's spelling as found in the file.
        QString k;
        splitKey(lines[keyLine].raw, &k, nullptr);
        lines[keyLine].raw = toCp1252Bytes(k) + '=' + toCp1252Bytes(op.value);
        return;
    }
    if (secStart < 0) {
        if (!lines.empty() && !lines.back().raw.trimmed().isEmpty())
            lines.push_back({QByteArray()});
        lines.push_back({'[' + toCp1252Bytes(op.section) + ']'});
        lines.push_back({newLine});
        return;
    }
    lines.insert(lines.begin() + lastContent + 1, Line{newLine});
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    QString v;
    // A key present with an empty value returns the empty text, not the default.
    if (!find(current(), section, key, &v))
        return def;
    return unquote(v);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    QString v;
    if (!find(current(), section, key, &v))
        return def;
    v = unquote(v);
    bool ok = false;
    int r;
    // Hexadecimal may be written as "$1F" or "0x1F", both 31. Text that is no number or does not
    // fit an int gives the default.
    if (v.startsWith(QLatin1Char('$')))
        r = v.mid(1).toInt(&ok, 16);
    else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        r = v.mid(2).toInt(&ok, 16);
    else
        r = v.toInt(&ok, 10);
    return ok ? r : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    // Text such as "true" is no integer and so yields the default.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return find(current(), section, key, nullptr);
}

bool IniFile::sectionExists(const QString& section) const
{
    for (const Line& l : current()) {
        bool isSec;
        QString name = sectionName(l.raw, &isSec);
        if (isSec && same(name, section))
            return true;
    }
    return false;
}

QStringList IniFile::readSection(const QString& section) const
{
    QStringList keys;
    bool inSection = false;
    for (const Line& l : current()) {
        bool isSec;
        QString name = sectionName(l.raw, &isSec);
        if (isSec) {
            // Stopping at the next header leaves out a second section of the same name. A key
            // listed twice in the first one is returned twice.
            if (inSection)
                break;
            inSection = same(name, section);
            continue;
        }
        QString k;
        if (inSection && splitKey(l.raw, &k, nullptr))
            keys << k;
    }
    return keys;
}

QStringList IniFile::readSections() const
{
    QStringList out;
    for (const Line& l : current()) {
        bool isSec;
        QString name = sectionName(l.raw, &isSec);
        if (isSec)
            out << name;
    }
    return out;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    pending_.push_back({Op::Write, section, key, value});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    pending_.push_back({Op::DeleteKey, section, key, {}});
}

void IniFile::eraseSection(const QString& section)
{
    pending_.push_back({Op::EraseSection, section, {}, {}});
}

QByteArray IniFile::render() const
{
    QByteArray out;
    for (const Line& l : current()) {
        out += l.raw;
        out += "\r\n";
    }
    return out;
}

bool IniFile::flush(QString* error)
{
    if (pending_.empty())
        return true;
    reload(); // another program may have written the file since we read it
    std::vector<Line> lines = current();
    QByteArray out;
    for (const Line& l : lines) {
        out += l.raw;
        out += "\r\n";
    }
    if (!writeFileAtomic(path_, out, error))
        return false;
    // The written lines become the new base, and the queue must be emptied with them, or later
    // lookups would replay operations already contained in disk_. After a failed write the queue
    // remains for another attempt.
    disk_ = std::move(lines);
    pending_.clear();
    return true;
}

} // namespace ddc
