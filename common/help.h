#pragma once
// The help layer: every request for help (contents, keyword search, a context number, end of help)
// goes through help(). Programs install a FileHelp for their help file; tests install a recorder
// and read back what was asked.
//
// FileHelp shows the help file with the platform's document viewer when the help exists in a form
// this platform can show (an HTML or PDF document beside the help file, with the same base name);
// otherwise it says so through the dialog seam.

#include <QString>
#include <QStringList>

#include <functional>

namespace ddc {

enum class HelpCommand { Contents, Keyword, Context, Quit };

struct HelpRequest {
    HelpCommand command = HelpCommand::Contents;
    int context = 0;    // Context: the topic number
    QString keyword;    // Keyword: the word to look up (may be empty: the index)
};

class HelpSeam {
public:
    virtual ~HelpSeam() = default;
    virtual void request(const HelpRequest& r) = 0;
};

HelpSeam& help();
/// Installs a help layer (nullptr: the default, which reports that no help is installed); returns
/// the one installed before.
HelpSeam* setHelp(HelpSeam* seam);

inline void helpContents() { help().request({HelpCommand::Contents, 0, {}}); }
inline void helpKeyword(const QString& word = QString()) { help().request({HelpCommand::Keyword, 0, word}); }
inline void helpContext(int context) { help().request({HelpCommand::Context, context, {}}); }
inline void helpQuit() { help().request({HelpCommand::Quit, 0, {}}); }

class FileHelp : public HelpSeam {
public:
    /// Starts the viewer program with its arguments; false when it cannot be started.
    using Launcher = std::function<bool(const QString& program, const QStringList& args)>;

    /// `helpFile`: the program's help file (e.g. Startdir + "Zeptor.HLP"). `viewer`: the document
    /// viewer program (empty: "xdg-open" from the PATH). `launcher`: empty starts it detached.
    explicit FileHelp(QString helpFile, QString viewer = QString(), Launcher launcher = {});

    void setHelpFile(const QString& path) { helpFile_ = path; }
    const QString& helpFile() const { return helpFile_; }

    void request(const HelpRequest& r) override;

    /// The document that can be shown for the help file: the first existing of the base name with
    /// ".html", ".htm" or ".pdf" (found without regard to case), or the help file itself when it
    /// has one of these extensions. Empty when there is none.
    QString viewableDocument() const;
    /// What the viewer is given for a request: a file URL, for HTML with the fragment "#ctx" + number
    /// for a context and "#index" for a keyword search.
    static QString target(const QString& document, const HelpRequest& r);

private:
    QString helpFile_;
    QString viewer_;
    Launcher launcher_;
};

} // namespace ddc
