#pragma once
// The one seam through which every message box and file dialog of the three programs passes.
// Logic code calls dialogs(); the programs install the Qt implementation (common/ui/qtdialogs.h),
// tests install a scripted answerer and read back the exact texts shown. Without either, messages
// go to standard error and the default button is taken.

#include <QString>
#include <QStringList>

#include <optional>

namespace ddc {

enum class MsgIcon { None, Information, Warning, Error, Question };

namespace MsgButton {
enum : int {
    Ok = 0x01,
    Cancel = 0x02,
    Yes = 0x04,
    No = 0x08,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
    OkCancel = Ok | Cancel,
    YesNo = Yes | No,
    YesNoCancel = Yes | No | Cancel,
};
}

struct Message {
    QString text;           // "\r" stands for a line break, as in the system's message texts
    QString caption;        // empty: the program's title
    MsgIcon icon = MsgIcon::None;
    int buttons = MsgButton::Ok;
    int defaultButton = 0;  // 0: the first button
    int helpContext = 0;    // 0: no help
};

struct FileRequest {
    QString caption;
    QString dir;            // start directory
    QString fileName;       // proposed file name
    QString filter;         // as "Text (*.txt)|*.txt|Alle Dateien (*.*)|*.*"
    int filterIndex = 1;    // 1-based
    QString defaultExt;     // without dot
    bool mustExist = false;
    bool overwritePrompt = false;
    /// When set, the seam stores there the 1-based filter the user chose (left alone on Cancel).
    int* chosenFilter = nullptr;
};

struct InputRequest {
    QString caption;
    QString prompt;
    QString value;
};

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    /// Shows a message; returns the button pressed (one of MsgButton).
    virtual int message(const Message& m) = 0;
    /// Empty when cancelled.
    virtual QString openFile(const FileRequest& r) = 0;
    virtual QString saveFile(const FileRequest& r) = 0;
    virtual QString chooseDirectory(const QString& caption, const QString& dir) = 0;
    virtual std::optional<QString> inputText(const InputRequest& r) = 0;
};

DialogSeam& dialogs();
/// Installs a seam (nullptr: the default); returns the one installed before.
DialogSeam* setDialogs(DialogSeam* seam);

/// The first button of a button set, in the order Ok, Yes, No, Cancel, Abort, Retry, Ignore.
int firstButton(int buttons);

// Short forms.
inline int showMessage(const QString& text, MsgIcon icon = MsgIcon::None, const QString& caption = QString(), int helpContext = 0)
{
    return dialogs().message({text, caption, icon, MsgButton::Ok, 0, helpContext});
}
inline bool askYesNo(const QString& text, MsgIcon icon = MsgIcon::Question, const QString& caption = QString())
{
    return dialogs().message({text, caption, icon, MsgButton::YesNo, 0, 0}) == MsgButton::Yes;
}

} // namespace ddc
