#pragma once
// The shell's small modal dialogs. Each is created for one use; they read and write the globals
// through the shell (ZeptorShell).

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTimer;

namespace ddc {
class TEditInt;
}

namespace zeptor {

class FilePane;
class ZeptorShell;

/// Modal result of "Zum &Editor" (and a double-click in the edit-file list).
constexpr int mrZumEditor = 18;

/// "Auswahl Run- und Edit-Dateien": the run file and the edit file.
class TfdlgOpenFiles : public QDialog {
    Q_OBJECT
public:
    TfdlgOpenFiles(ZeptorShell& shell, QWidget* parent = nullptr);
    FilePane* runPane() const { return run_; }
    FilePane* editPane() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* editorButton() const { return editor_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* helpButton() const { return help_; }
    /// Takes the chosen paths (OK, "Zum &Editor" and the double-clicks) and ends with `result`.
    void finish(int result);

private:
    ZeptorShell& shell_;
    FilePane* run_;
    FilePane* edit_;
    QPushButton* ok_;
    QPushButton* editor_;
    QPushButton* cancel_;
    QPushButton* help_;
};

/// "Run-Datei ändern": the run file from the run file's directory.
class TfdlgSelectFile : public QDialog {
    Q_OBJECT
public:
    TfdlgSelectFile(ZeptorShell& shell, QWidget* parent = nullptr);
    FilePane* pane() const { return pane_; }
    void accept() override;

private:
    ZeptorShell& shell_;
    FilePane* pane_;
};

/// "Arbeitsverzeichnis anlegen": chooses or creates the working directory.
class TBRDlgWorkdirChange : public QDialog {
    Q_OBJECT
public:
    TBRDlgWorkdirChange(ZeptorShell& shell, QWidget* parent = nullptr);
    FilePane* pane() const { return pane_; }
    QLineEdit* nameEdit() const { return name_; }
    QPushButton* newButton() const { return new_; }
    /// " Verzeichnis neu".
    void createDirectory();
    void accept() override;
    /// The directory created in this dialog (empty: none).
    const QString& createdDirectory() const { return created_; }

private:
    ZeptorShell& shell_;
    FilePane* pane_;
    QLineEdit* name_;
    QPushButton* new_;
    QString created_;
};

/// "Werte der Optionen": the option listing.
class TBBDlgAktOpt : public QDialog {
    Q_OBJECT
public:
    TBBDlgAktOpt(ZeptorShell& shell, QWidget* parent = nullptr);
    QPlainTextEdit* memo() const { return memo_; }

private:
    QPlainTextEdit* memo_;
};

/// "Umgebungsoptionen": the environment options (ini file).
class TfdlgUmgOptionen : public QDialog {
    Q_OBJECT
public:
    TfdlgUmgOptionen(ZeptorShell& shell, QWidget* parent = nullptr);
    void accept() override;

    QTabBar* tabs() const { return tabs_; }
    QCheckBox* autosave() const { return autosave_; }
    QCheckBox* showDlgEdit() const { return showDlgEdit_; }
    QGroupBox* position() const { return position_; }
    QButtonGroup* positionButtons() const { return positionGroup_; }
    QCheckBox* continous() const { return continous_; }
    QCheckBox* colored() const { return colored_; }
    QCheckBox* echtzeit() const { return echtzeit_; }
    QCheckBox* fett() const { return fett_; }
    /// Help context of the page shown (902 Editor, 903 Simulator).
    int pageHelpContext() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    ZeptorShell& shell_;
    QTabBar* tabs_;
    QStackedWidget* pages_;
    QCheckBox* autosave_;
    QCheckBox* showDlgEdit_;
    QGroupBox* position_;
    QButtonGroup* positionGroup_;
    QCheckBox* continous_;
    QCheckBox* colored_;
    QCheckBox* echtzeit_;
    QCheckBox* fett_;
};

/// "Info": the about box, also the start-up splash.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;
    /// Splash: always on top, no OK button, hourglass cursor; closes itself after 2 seconds.
    void startSplash();
    bool isSplash() const { return splash_; }
    QTimer* timer() const { return timer_; }
    QPushButton* okButton() const { return ok_; }
    /// The timer's end: OK shown, a normal window, the cursor back, and the box closes.
    void timerFired();

protected:
    void done(int r) override;

private:
    void restoreCursor();
    QTimer* timer_;
    QPushButton* ok_;
    bool splash_ = false;
    bool cursorSet_ = false;
};

/// "Druckoptionen": the editor's print options.
class TfdlgDruckOpt : public QDialog {
    Q_OBJECT
public:
    explicit TfdlgDruckOpt(QWidget* parent = nullptr);
    QLabel* fileLabel() const { return file_; }
    QCheckBox* markierterBlock() const { return block_; }
    QCheckBox* kopfzeile() const { return kopf_; }
    QCheckBox* zeilennummern() const { return nummern_; }
    QCheckBox* zeilenumbruch() const { return umbruch_; }
    ddc::TEditInt* linkerRandEdit() const { return rand_; }
    /// "Linker Rand"; false when the field holds no integer.
    bool linkerRand(int& out) const;
    void accept() override;

private:
    QLabel* file_;
    QCheckBox* block_;
    QCheckBox* kopf_;
    QCheckBox* nummern_;
    QCheckBox* umbruch_;
    ddc::TEditInt* rand_;
};

/// Help contexts of the dialogs.
constexpr int kHelpOpenFiles = 550;
constexpr int kHelpSelectFile = 551;
constexpr int kHelpWorkdir = 552;
constexpr int kHelpUmgOptionen = 900;
constexpr int kHelpUmgEditor = 902;
constexpr int kHelpUmgSimulator = 903;
constexpr int kHelpDruckOpt = 560;

} // namespace zeptor
