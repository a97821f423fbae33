#pragma once
// The editor's memo: a plain-text control without word wrap that reports the caret as a line
// and a column and can be told where to put it, and that tells its window about key and mouse
// releases (the translator's limits are checked there) and about F1.

#include <QPlainTextEdit>
#include <QStringList>

namespace zeptor {

class TSMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TSMemo(QWidget* parent = nullptr);

    /// `CurrentLine`: 0-based line of the selection start (remembered in `curline`).
    int CurrentLine();
    /// Puts the caret at the start of line `value` (limited to the existing lines).
    void setCurrentLine(int value);
    /// `CurrentPosition`: the caret's column in its line (remembered in `curposn`).
    int CurrentPosition();
    /// Puts the caret at `value` (limited to the line) in the line last read or set.
    void setCurrentPosition(int value);
    /// Scrolls the text by x characters and y lines.
    void ScrollBy(int x, int y);

    /// The lines as they stand (the last one may be empty: a line end behind the last line).
    QStringList lines() const;
    /// The text as `lines()` joined with "\n" (positions are those of the text cursor).
    QString rawText() const;
    int lineCount() const;
    int selStart() const;
    int selLength() const;
    void select(int start, int length);

    int curline = 0;
    int curposn = 0;
    int curtop = 0;    // kept, not used
    int maxlines = 0;  // kept, not used

signals:
    void OnVScroll();
    void OnHScroll();
    void keyPressed();
    void keyReleased(int key);
    void mouseReleased();
    void helpRequested();
    void indentRequested(bool outdent);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

} // namespace zeptor
