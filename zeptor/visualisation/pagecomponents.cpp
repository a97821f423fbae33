/*
 * Models the picture and text elements of a technology page without their widgets: a fixed
 * picture, a picture chosen by a status, a picture or text line chosen by number from a file, and
 * a note saved to a file. Each takes its settings through setProperty, which passes a name to the
 * matching setter and returns false for a name it does not know. Setters act at once, so the order
 * in which settings arrive can matter. Names of files go through elementFilePath, and the picture
 * models report what to draw through paintState, with a placeholder when a picture could not be
 * loaded.
 */
#include "zeptor/visualisation/pagecomponents.h"

#include "common/cp1252.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/textlines.h"

#include <QFile>

#include <algorithm>
#include <climits>

namespace zeptor {

namespace {

bool is(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A value that is not an integer gives the fallback; one beyond the range of int is limited to its
// nearest end, not wrapped.
int intOf(const LayoutValue& v, int fallback = 0)
{
    const std::optional<std::int64_t> i = v.toInteger();
    return i ? static_cast<int>(std::clamp<std::int64_t>(*i, INT_MIN, INT_MAX)) : fallback;
}

bool boolOf(const LayoutValue& v, bool fallback = false)
{
    const std::optional<bool> b = v.toBool();
    return b ? *b : fallback;
}

/// A picture is read when its file exists and the loader (or, without one, the file system)
/// says so.
bool loadPicture(const PictureLoader& load, int slot, const QString& path)
{
    if (path.isEmpty() || !ddc::fileExists(path))
        return false;
    return load ? load(slot, path) : true;
}

} // namespace

// A missing or unreadable file gives the same empty list as an empty one. Callers that must tell
// them apart test for the file first.
std::vector<QString> textFileLines(const QString& path)
{
    std::vector<QString> out;
    if (path.isEmpty())
        return out;
    const std::optional<QByteArray> bytes = ddc::readFile(path);
    if (!bytes)
        return out;
    for (std::string_view l : textLines(*bytes))
        out.push_back(ddc::fromCp1252(l));
    return out;
}

// An empty name stays empty, which the callers use as their sign for "no file".
QString elementFilePath(const QString& stored)
{
    if (stored.isEmpty())
        return QString();
    return ddc::existingPathNoCase(ddc::storedNameToLocal(stored));
}

// One settings object for the whole program, built at the first call. It is handed out by
// reference, so a change made by one caller is seen by later callers.
FormatSettings& pageFormats()
{
    static FormatSettings f = [] {
        FormatSettings s;
        s.ShortDateFormat = QStringLiteral("DD.MM.yyyy");
        return s;
    }();
    return f;
}

// ---- TBildelement -------------------------------------------------------------------------------

void BildelementModel::BildLaden(const QString& name)
{
    BildName = name;
    BildFound = loadPicture(load_, 0, elementFilePath(name));
}

bool BildelementModel::setProperty(const QString& name, const LayoutValue& v)
{
    if (is(name, "Dateiname"))
        BildLaden(v.text);
    else if (is(name, "Seitenverweis"))
        FSeitenverweis = std::clamp(intOf(v), 0, 255);
    else
        return false;
    return true;
}

PicturePaint BildelementModel::paintState() const
{
    PicturePaint p;
    p.what = BildFound ? PicturePaint::What::Picture : PicturePaint::What::Placeholder;
    p.stretch = true;
    return p;
}

// ---- TMultiBild ---------------------------------------------------------------------------------

MultiBildModel::MultiBildModel(PictureLoader load) : load_(std::move(load))
{
    // Since SetStatus tests Min < n <= Max, these defaults give each part exactly one status, one
    // above its number: status 3 shows part 2, and status 1 shows no part but the base picture.
    for (int i = 1; i <= kParts; ++i) {
        Mbd.Min[static_cast<std::size_t>(i)] = i;
        Mbd.Max[static_cast<std::size_t>(i)] = i + 1;
    }
    BmpEin[0] = true;   // the base picture is assigned, with an empty name
}

// Slot 0 is the base picture, 1..kParts are the parts; other numbers are ignored. An empty name, a
// lone line feed or "nicht belegt" clears the assignment. BmpEin says that a slot is assigned,
// BmpFound that its picture could be loaded, and the two differ when a file is missing.
void MultiBildModel::BildLaden(const QString& name, int i)
{
    if (i < 0 || i > kParts)
        return;
    const auto s = static_cast<std::size_t>(i);
    Mbd.BmpName[s] = name;
    if (name.isEmpty() || name == QLatin1String("\n") || name == QLatin1String("nicht belegt")) {
        BmpEin[s] = false;
        BmpFound[s] = false;
    } else {
        BmpEin[s] = true;
        BmpFound[s] = loadPicture(load_, i, elementFilePath(name));
    }
    // The assignment may change which part fits the present status, so the selection is made again
    // and drawn even if the slot stays the same.
    SetTeststatus(fStatus);
}

// With animation on, the status only switches the timer and OnRotTimer chooses the part. Otherwise
// the status selects a part directly, and the timer is left as it is.
void MultiBildModel::SetStatus(int n)
{
    fStatus = n;
    if (fAnimation) {
        timerEnabled = n >= 1;
        return;
    }
    int show = 0;
    for (int i = 1; i <= kParts; ++i) {
        const auto s = static_cast<std::size_t>(i);
        // The lower bound is excluded, the upper one included, so ranges that touch do not
        // overlap: with 0..5 and 5..9, status 5 belongs to the first. If ranges do overlap, the
        // lowest part number wins. Unassigned parts are skipped, and without a match slot 0
        // remains.
        if (BmpEin[s] && Mbd.Min[s] < n && n <= Mbd.Max[s]) {
            show = i;
            break;
        }
    }
    // Drawing happens only on a change, so the same status sent again and again causes no repaint.
    if (show != AktBmp) {
        AktBmp = show;
        if (show == 0 && !BmpFound[0])
            ReSize();
        Paint();
    }
}

// Draws in every case, unlike SetStatus, which stays quiet when the slot does not change.
void MultiBildModel::SetTeststatus(int n)
{
    SetStatus(n);
    ReSize();
    Paint();
}

void MultiBildModel::SetZeit(int n)
{
    // The interval is held in 16 bits; limiting it first keeps 70000 at 65535 instead of letting
    // it wrap to 4464.
    fZeit = static_cast<std::uint16_t>(std::clamp(n, 0, 65535));
    timerInterval = fZeit;
}

void MultiBildModel::ChangeStretchDraw(bool b)
{
    fStretchDraw = b;
    Paint();
}

void MultiBildModel::OnRotTimer()
{
    int next = AktBmp;
    // Tries each part once, beginning behind the current one. With parts 2 and 6 assigned and 4
    // current, 6 comes next and then 2. A single assigned part comes round to itself, and with
    // none the current slot stays. The base picture is not part of the rotation.
    for (int k = 0; k < kParts; ++k) {
        next = next % kParts + 1;   // 0 and 9 go on with 1
        if (BmpEin[static_cast<std::size_t>(next)]) {
            AktBmp = next;
            Paint();
            return;
        }
    }
}

// Does not start the timer; that is left to SetStatus. An element with neither a part nor a base
// picture to show disappears while running.
void MultiBildModel::Start()
{
    DDC_Flag = true;
    if (AktBmp == 0 && !BmpEin[0])
        visible = false;
}

// Makes the element visible again in any case, so that one hidden while running can be seen once
// stopped. The current slot is kept.
void MultiBildModel::Stop()
{
    timerEnabled = false;
    DDC_Flag = false;
    visible = true;
}

// Works out the visibility anew on each drawing, because slot, base assignment and running state
// can all have changed since the last one.
void MultiBildModel::Paint()
{
    ++paints;
    visible = !(AktBmp == 0 && DDC_Flag && !BmpEin[0]);
}

PicturePaint MultiBildModel::paintState() const
{
    PicturePaint p;
    p.visible = visible;
    p.slot = std::clamp(AktBmp, 0, kParts);
    p.stretch = fStretchDraw;
    const auto s = static_cast<std::size_t>(p.slot);
    // The order of the tests decides: hidden comes first, then a loaded picture. Slot 0 without an
    // assignment draws nothing even when stopped, while an assigned slot whose picture is missing
    // shows the placeholder.
    if (!visible)
        p.what = PicturePaint::What::Nothing;
    else if (BmpFound[s])
        p.what = PicturePaint::What::Picture;
    else if (p.slot == 0 && !BmpEin[0])
        p.what = PicturePaint::What::Nothing;
    else
        p.what = PicturePaint::What::Placeholder;
    return p;
}

bool MultiBildModel::setProperty(const QString& name, const LayoutValue& v)
{
    if (is(name, "Status")) {
        SetStatus(intOf(v));
    } else if (is(name, "Teststatus")) {
        SetTeststatus(intOf(v));
    } else if (is(name, "Animation")) {
        // Only sets the flag; the change between timer and direct selection comes with the next
        // SetStatus.
        fAnimation = boolOf(v);
    } else if (is(name, "ZeitProBild")) {
        SetZeit(intOf(v));
    } else if (is(name, "Multibilddatei")) {
        MultiName = v.text;
    } else if (is(name, "Grundbild")) {
        BildLaden(v.text, 0);
    } else if (is(name, "StretchDraw")) {
        ChangeStretchDraw(boolOf(v));
    } else {
        for (int i = 1; i <= kParts; ++i) {
            const QString n = QString::number(i);
            const auto s = static_cast<std::size_t>(i);
            if (name.compare(QStringLiteral("Teilbild_") + n, Qt::CaseInsensitive) == 0) {
                BildLaden(v.text, i);
                return true;
            }
            if (name.compare(QStringLiteral("Min_") + n, Qt::CaseInsensitive) == 0) {
                // Limits are stored without a new selection, so they count from the next SetStatus
                // on, whereas a new part picture selects again at once.
                Mbd.Min[s] = intOf(v);
                return true;
            }
            if (name.compare(QStringLiteral("Max_") + n, Qt::CaseInsensitive) == 0) {
                Mbd.Max[s] = intOf(v);
                return true;
            }
        }
        return false;
    }
    return true;
}

// ---- TBitmapAusDatei ----------------------------------------------------------------------------

int bitmapListLine(int lines, int n)
{
    if (lines <= 0)
        return 0;
    if (n < 1 || n > lines)
        return lines;
    return lines + 1 - n;
}

void BitmapAusDateiModel::NeueDatei(const QString& name)
{
    FDateiname = name;
    BildLaden();
}

void BitmapAusDateiModel::NeueBildnummer(int n)
{
    // The number has to be stored before loading, because BildLaden reads it from the field. An
    // unchanged number does not read the files again.
    FBildnummer = n;
    if (n != BildnummerVorher)
        BildLaden();
    BildnummerVorher = n;
}

void BitmapAusDateiModel::ChangeStretchDraw(bool b)
{
    FStretchDraw = b;
    BildLaden();
}

void BitmapAusDateiModel::BildLaden()
{
    // Cleared first, so that each early return below leaves "not found" instead of the previous
    // picture.
    BildFound = false;
    picture.clear();
    const QString list = elementFilePath(FDateiname);
    if (list.isEmpty() || !ddc::fileExists(list))
        return;
    const std::vector<QString> lines = textFileLines(list);
    const int line = bitmapListLine(static_cast<int>(lines.size()), FBildnummer);
    if (line < 1)
        return;
    // The chosen line of the list is itself the stored name of a picture file and is resolved like
    // any other.
    picture = elementFilePath(lines[static_cast<std::size_t>(line - 1)]);
    BildFound = loadPicture(load_, 0, picture);
}

PicturePaint BitmapAusDateiModel::paintState() const
{
    PicturePaint p;
    p.what = BildFound ? PicturePaint::What::Picture : PicturePaint::What::Placeholder;
    p.stretch = FStretchDraw;
    return p;
}

bool BitmapAusDateiModel::setProperty(const QString& name, const LayoutValue& v)
{
    if (is(name, "Dateiname"))
        NeueDatei(v.text);
    else if (is(name, "Bildnummer"))
        NeueBildnummer(intOf(v, 1));
    else if (is(name, "StretchDraw"))
        ChangeStretchDraw(boolOf(v, true));
    else
        return false;
    return true;
}

// ---- TLabelAusDatei -----------------------------------------------------------------------------

LabelAusDateiModel::LabelAusDateiModel(std::function<void(const MailJob&)> send) : send_(std::move(send))
{
    ZeileVorher = 0;   // a new object's field, before the creation sets it
    NeueZeilennummer(1);
    // Set to a value other than 1, so that line number 1 from the page settings still counts as a
    // change and loads the text.
    ZeileVorher = -1;
}

void LabelAusDateiModel::NeueDatei(const QString& name)
{
    Dateiname = name;
    TextLaden();
}

void LabelAusDateiModel::NeueZeilennummer(int n)
{
    Zeilennummer = n;
    if (n == ZeileVorher)
        return;
    // The text is loaded before the mail is made, because the mail carries the new Caption. An
    // unchanged number returned above, so it sends no second mail.
    TextLaden();
    ZeileVorher = n;
    if (Email && EmailSendenAktiv)
        EmailErstellen();
}

// Without a file the label shows the notice text and Transparent keeps its value. With a file, a
// line number outside it gives an empty caption, and the label becomes transparent.
void LabelAusDateiModel::TextLaden()
{
    const QString path = elementFilePath(Dateiname);
    if (path.isEmpty() || !ddc::fileExists(path)) {
        Caption = missingFileText();
        return;
    }
    Caption.clear();
    const std::vector<QString> lines = textFileLines(path);
    if (Zeilennummer >= 1 && Zeilennummer <= static_cast<int>(lines.size()))
        Caption = lines[static_cast<std::size_t>(Zeilennummer - 1)];
    Transparent = Caption.isEmpty();
}

// Expects lines of the form number;text and returns the first match. For number 3, the line
// "3;a;b" gives "a;b", since only the first semicolon separates. Lines without a semicolon or with
// no number before it are skipped.
std::optional<QString> mailBodyForLine(const QByteArray& sendingFile, int n)
{
    for (std::string_view raw : textLines(sendingFile)) {
        const QString line = ddc::fromCp1252(raw);
        const qsizetype semi = line.indexOf(QLatin1Char(';'));
        if (semi < 0)
            continue;
        bool ok = false;
        const int number = line.left(semi).trimmed().toInt(&ok);
        if (ok && number == n)
            return line.mid(semi + 1);
    }
    return std::nullopt;
}

void LabelAusDateiModel::EmailErstellen()
{
    const QString path = elementFilePath(Sendungsdatei);
    if (path.isEmpty() || !ddc::fileExists(path))
        return;
    const std::optional<QByteArray> bytes = ddc::readFile(path);
    if (!bytes)
        return;
    const std::optional<QString> body = mailBodyForLine(*bytes, Zeilennummer);
    // No mail goes out when the sending file has no line for this number or no sender was given.
    if (body && send_)
        send_(MailJob{elementFilePath(Emaileinstellungen), *body, Caption});
}

bool LabelAusDateiModel::setProperty(const QString& name, const LayoutValue& v)
{
    if (is(name, "Caption"))
        Caption = v.text;
    else if (is(name, "Transparent"))
        Transparent = boolOf(v);
    else if (is(name, "Dateiname"))
        NeueDatei(v.text);
    else if (is(name, "Zeilennummer"))
        NeueZeilennummer(intOf(v));
    else if (is(name, "Email"))
        Email = boolOf(v);
    else if (is(name, "Sendungsdatei"))
        Sendungsdatei = v.text;
    else if (is(name, "Emaileinstellungen"))
        Emaileinstellungen = v.text;
    else if (is(name, "EmailSendenAktiv"))
        EmailSendenAktiv = boolOf(v);
    else
        return false;
    return true;
}

// ---- TMemoLine ----------------------------------------------------------------------------------

MemoLineModel::MemoLineModel() : formats(pageFormats()) {}

void MemoLineModel::NeueDatei(const QString& name)
{
    Dateiname = name;
    TextLaden();
}

void MemoLineModel::TextLaden()
{
    const std::vector<QString> lines = textFileLines(elementFilePath(Dateiname));
    // The second line is the current text; the first holds the time stamp that GetLastChange
    // returns.
    Text = lines.size() >= 2 ? lines[1] : QString();
}

QString MemoLineModel::stamp(const QDateTime& t) const
{
    return formats.dateText(t.date()) + QLatin1Char(' ') + formats.timeText(t.time());
}

bool MemoLineModel::TextSpeichern(QString* error)
{
    // Leaving with ESC skips one save only: the flag is reset here, and the result still counts as
    // success.
    if (ESCExit) {
        ESCExit = false;
        return true;
    }
    if (Dateiname.isEmpty())
        return true;
    const QString path = elementFilePath(Dateiname);
    QStringList out{stamp(now()), Text};
    // The old content is read before the file is replaced and goes below the new stamp and text,
    // so the newest entry stands on top. A file with stamp A and text a becomes new stamp, new
    // text, A, a. Old lines beyond kHistoryLines are dropped; without logging, only the two new
    // lines remain.
    if (Protokollierung) {
        const std::vector<QString> old = textFileLines(path);
        for (std::size_t i = 0; i < old.size() && i < static_cast<std::size_t>(kHistoryLines); ++i)
            out << old[i];
    }
    QByteArray bytes;
    for (const QString& l : out)
        bytes += ddc::toCp1252Bytes(l) + "\r\n";
    return ddc::writeFileAtomic(path, bytes, error);
}

QString MemoLineModel::GetLastChange() const
{
    const std::vector<QString> lines = textFileLines(elementFilePath(Dateiname));
    if (lines.empty())
        return QStringLiteral("unbekannt");
    return lines.front();
}

bool MemoLineModel::setProperty(const QString& name, const LayoutValue& v)
{
    if (is(name, "Dateiname"))
        NeueDatei(v.text);
    else if (is(name, "Protokollierung"))
        Protokollierung = boolOf(v);
    else if (is(name, "Text"))
        Text = v.text;
    else
        return false;
    return true;
}

} // namespace zeptor
