#pragma once
// The editor's find and replace dialogs (modeless, they report their buttons to the editor) and
// the directory search window "Verzeichnis durchsuchen ...".

#include "zeptor/editor/textsearch.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace zeptor {

class EditorHost;

/// "Suchen".
class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr);
    QString findText() const;
    void setFindText(const QString& t);
    SearchOptions options() const;
    void setOptions(const SearchOptions& o);
    QPushButton* findNextButton() const { return next_; }

signals:
    void findNext();

private:
    QLineEdit* text_;
    QCheckBox* whole_;
    QCheckBox* case_;
    QRadioButton* up_;
    QRadioButton* down_;
    QPushButton* next_;
};

/// "Ersetzen" (always searches downwards).
class TReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit TReplaceDialog(QWidget* parent = nullptr);
    QString findText() const;
    QString replaceText() const;
    void setTexts(const QString& find, const QString& replace);
    SearchOptions options() const;
    void setOptions(const SearchOptions& o);
    bool lastReplaceAll() const { return lastAll_; }
    void setLastReplaceAll(bool all) { lastAll_ = all; }
    QPushButton* findNextButton() const { return next_; }
    QPushButton* replaceButton() const { return replace_; }
    QPushButton* replaceAllButton() const { return all_; }

signals:
    void findNext();
    void replace(bool all);

private:
    QLineEdit* text_;
    QLineEdit* with_;
    QCheckBox* whole_;
    QCheckBox* case_;
    QPushButton* next_;
    QPushButton* replace_;
    QPushButton* all_;
    bool lastAll_ = false;
};

/// "Verzeichnis durchsuchen ...": the lines of the project's ".ddt" files that hold a text.
class TfdlgSearchInDir : public QDialog {
    Q_OBJECT
public:
    TfdlgSearchInDir(EditorHost& host, QWidget* parent);
    /// Shows the window of `host` (made when there is none); it stays until closed.
    static TfdlgSearchInDir* open(EditorHost& host);

    QLabel* lblVerz() const { return lblVerz_; }
    QLineEdit* edtFindText() const { return edtFindText_; }
    QListWidget* lbxDateiname() const { return lbxDateiname_; }
    QListWidget* lbxQuellText() const { return lbxQuellText_; }
    QToolButton* spbFileOpen() const { return spbFileOpen_; }
    QPushButton* searchButton() const { return search_; }

    /// "Suchen".
    void search();
    /// Opens the selected hit at its line.
    void openHit();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    EditorHost& host_;
    QLabel* lblVerz_;
    QLineEdit* edtFindText_;
    QListWidget* lbxDateiname_;
    QListWidget* lbxQuellText_;
    QToolButton* spbFileOpen_;
    QPushButton* search_;
};

} // namespace zeptor
