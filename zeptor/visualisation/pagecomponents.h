#pragma once
// What the page's own elements do, without their widgets: the picture with a page link
// (`TBildelement`), the status and animation picture (`TMultiBild`), the text line taken from a
// file that can send a mail when it changes (`TLabelAusDatei`), the picture chosen from a list
// file (`TBitmapAusDatei`) and the edit line that keeps its text with a time stamp
// (`TMemoLine`).
//
// Each model holds the element's published properties and its private state under their names;
// the widgets (zeptor/visualisation/ui/pagecomponents) apply the layout's properties to it in
// stream order through `setProperty`, draw what `paintState()` says and own the pixels of the
// pictures. Reading a picture goes through a `PictureLoader` the widget gives (BMP first, then
// JPEG); without one a picture counts as loaded when its file exists.
//
// File names come from layouts written on Windows: "\" is "/", and an existing file whose name
// differs only in case is found. Text files are Windows-1252.

#include "zeptor/project/formatsettings.h"
#include "zeptor/visualisation/layoutstream.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zeptor {

/// Reads picture `slot` of an element from `path`; true when it was read.
using PictureLoader = std::function<bool(int slot, const QString& path)>;

/// The local path of a file name stored in a layout or list file ("" for an empty name).
QString elementFilePath(const QString& stored);
/// The lines of a Windows-1252 text file (none when it is missing or cannot be read).
std::vector<QString> textFileLines(const QString& path);

/// What a picture element draws.
struct PicturePaint {
    enum class What : std::uint8_t { Nothing, Placeholder, Picture };
    bool visible = true;
    What what = What::Placeholder;
    int slot = 0;           // the picture drawn (What::Picture)
    bool stretch = true;    // stretched to the element, else unscaled at (0, 0) over the brush
};

// ---- TBildelement -------------------------------------------------------------------------------

class BildelementModel {
public:
    explicit BildelementModel(PictureLoader load = {}) : load_(std::move(load)) {}
    static constexpr int kDefaultWidth = 50, kDefaultHeight = 50;

    QString BildName;
    int FSeitenverweis = 0;
    bool BildFound = false;

    /// The writer of `Dateiname`.
    void BildLaden(const QString& name);
    /// A layout property by its published name; false when the element has none of that name.
    bool setProperty(const QString& name, const LayoutValue& v);
    PicturePaint paintState() const;

private:
    PictureLoader load_;
};

// ---- TMultiBild ---------------------------------------------------------------------------------

class MultiBildModel {
public:
    explicit MultiBildModel(PictureLoader load = {});
    static constexpr int kDefaultWidth = 100, kDefaultHeight = 100;
    static constexpr int kParts = 9;

    struct TMbd {
        std::array<QString, kParts + 1> BmpName;   // 0 Grundbild, 1..9 Teilbild_1..9
        std::array<int, kParts + 1> Min{};         // 1..9
        std::array<int, kParts + 1> Max{};
    };

    QString MultiName;                          // Multibilddatei (stored only)
    int AktBmp = 0;
    std::array<bool, kParts + 1> BmpEin{};
    std::array<bool, kParts + 1> BmpFound{};
    int fStatus = 0;
    std::uint16_t fZeit = 0;
    bool fAnimation = false;
    bool DDC_Flag = false;
    bool fStretchDraw = false;
    TMbd Mbd;
    /// The animation timer (`RotTimer`): enabled and interval in ms (a new timer's is 1000).
    bool timerEnabled = false;
    int timerInterval = 1000;
    /// The element is shown.
    bool visible = true;
    /// Layout passes forced by ReSize and paints asked for (the widget repaints on either).
    int resizes = 0;
    int paints = 0;

    void BildLaden(const QString& name, int i);
    void SetStatus(int n);
    void SetTeststatus(int n);
    void SetZeit(int n);
    void ChangeStretchDraw(bool b);
    void ReSize() { ++resizes; }
    void OnRotTimer();
    void Start();
    void Stop();
    /// `Paint`: decides visibility; what is drawn comes from paintState().
    void Paint();
    PicturePaint paintState() const;
    bool setProperty(const QString& name, const LayoutValue& v);

private:
    PictureLoader load_;
};

// ---- TBitmapAusDatei ----------------------------------------------------------------------------

class BitmapAusDateiModel {
public:
    explicit BitmapAusDateiModel(PictureLoader load = {}) : load_(std::move(load)) {}
    static constexpr int kDefaultWidth = 100, kDefaultHeight = 100;

    QString FDateiname;
    int FBildnummer = 1;
    bool FStretchDraw = true;
    int BildnummerVorher = -1;
    bool BildFound = false;
    /// The picture file of the chosen line (empty: none).
    QString picture;

    void NeueDatei(const QString& name);
    void NeueBildnummer(int n);
    void ChangeStretchDraw(bool b);
    void BildLaden();
    PicturePaint paintState() const;
    bool setProperty(const QString& name, const LayoutValue& v);

private:
    PictureLoader load_;
};

/// The line of a list of `lines` lines that picture number n names (1-based): line lines + 1 - n,
/// the last line when n lies outside 1..lines; 0 for an empty list.
int bitmapListLine(int lines, int n);

// ---- TLabelAusDatei -----------------------------------------------------------------------------

/// A mail the text line asks for: the settings file, the body line and the subject.
struct MailJob {
    QString settingsFile;
    QString body;
    QString subject;
};

class LabelAusDateiModel {
public:
    /// `send` starts a mail (TEmailSenden); without one no mail goes.
    explicit LabelAusDateiModel(std::function<void(const MailJob&)> send = {});

    QString Caption;
    bool Transparent = false;
    QString Dateiname;
    int Zeilennummer = 0;
    bool Email = false;
    QString Sendungsdatei;
    QString Emaileinstellungen;
    bool EmailSendenAktiv = false;
    int ZeileVorher = -1;

    static QString missingFileText() { return QStringLiteral("Datei nicht vorhanden!"); }

    void NeueDatei(const QString& name);
    void NeueZeilennummer(int n);
    void TextLaden();
    void EmailErstellen();
    /// `ClickEmailAnAus`: true when a left press with Ctrl held should open the popup menu
    /// ("EMail aktiv", checked as EmailSendenAktiv).
    bool popupWanted(bool leftButton, bool ctrl) const { return Email && leftButton && ctrl; }
    /// `PopupMenuClick`.
    void PopupMenuClick() { EmailSendenAktiv = !EmailSendenAktiv; }
    bool setProperty(const QString& name, const LayoutValue& v);

private:
    std::function<void(const MailJob&)> send_;
};

/// The body line for line `n` of a sending file: the text after the first ";" of the first line
/// whose part before it is the integer n; nothing when there is none.
std::optional<QString> mailBodyForLine(const QByteArray& sendingFile, int n);

// ---- TMemoLine ----------------------------------------------------------------------------------

class MemoLineModel {
public:
    MemoLineModel();

    static constexpr int kHistoryLines = 200;
    QString Text;
    QString Dateiname;
    bool Protokollierung = false;
    QString OldText;
    bool ESCExit = false;
    /// The date and time formats of the time stamp.
    FormatSettings formats;
    /// The clock (tests set it).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    void NeueDatei(const QString& name);
    void TextLaden();
    void StartEdit() { OldText = Text; }
    /// Esc: the old text back; the exit that follows saves nothing.
    void escape()
    {
        Text = OldText;
        ESCExit = true;
    }
    /// `TextSpeichern`. Nothing is written after Esc or without a file name; false with the
    /// German reason when the file cannot be written (it then stays as it was).
    bool TextSpeichern(QString* error = nullptr);
    /// Line 1 of the file, or "unbekannt".
    QString GetLastChange() const;
    /// The time stamp line of a moment.
    QString stamp(const QDateTime& t) const;
    bool setProperty(const QString& name, const LayoutValue& v);
};

/// The date and time formats of the page elements' time stamps and the sensor lines
/// (`Laendereinstell`, set by the visualisation when it knows the language).
FormatSettings& pageFormats();

} // namespace zeptor
