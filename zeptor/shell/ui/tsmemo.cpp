/*
 * A plain-text edit addressed by line and column on top of QPlainTextEdit. Positions are character
 * offsets into the document; the getters derive line and column from the start of the selection
 * and store them in curline and curposn, and the column setter builds on the stored line. Key and
 * mouse events go to the base class before their signal is emitted, so a receiver sees the updated
 * text and caret. F1 and Alt+Left/Right are the exceptions: they only emit a request.
 */
#include "zeptor/shell/ui/tsmemo.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

namespace zeptor {

TSMemo::TSMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("smoText1"));
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(13);
    setFont(f);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
    // The selection stays visible when the memo has no focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit OnVScroll(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit OnHScroll(); });
}

int TSMemo::CurrentLine()
{
    curline = document()->findBlock(selStart()).blockNumber();
    return curline;
}

void TSMemo::setCurrentLine(int value)
{
    // Out-of-range lines are pulled in: with 10 lines, 25 becomes 9 and -1 becomes 0.
    curline = std::clamp(value, 0, std::max(0, lineCount() - 1));
    QTextCursor c(document()->findBlockByNumber(curline));
    setTextCursor(c);
    ensureCursorVisible();
}

int TSMemo::CurrentPosition()
{
    const int s = selStart();
    curposn = s - document()->findBlock(s).position();
    return curposn;
}

// Works on the stored curline, not on the caret's line, so set or read the line first. In a
// 5-character line starting at offset 40, value 9 gives column 5 and offset 45.
void TSMemo::setCurrentPosition(int value)
{
    const QTextBlock b = document()->findBlockByNumber(std::clamp(curline, 0, std::max(0, lineCount() - 1)));
    curposn = std::clamp(value, 0, static_cast<int>(b.text().size()));
    QTextCursor c(b);
    c.setPosition(b.position() + curposn);
    setTextCursor(c);
    ensureCursorVisible();
}

void TSMemo::ScrollBy(int x, int y)
{
    // x counts character widths, since the horizontal bar works in pixels; y counts lines, the
    // unit of the vertical bar.
    const int w = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('x')));
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x * w);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + y);
}

QStringList TSMemo::lines() const
{
    QStringList out;
    out.reserve(document()->blockCount());
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

QString TSMemo::rawText() const
{
    // The block texts keep no-break spaces, which toPlainText() would turn into ordinary ones.
    return lines().join(QLatin1Char('\n'));
}

int TSMemo::lineCount() const
{
    return document()->blockCount();
}

int TSMemo::selStart() const
{
    return textCursor().selectionStart();
}

int TSMemo::selLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TSMemo::select(int start, int length)
{
    // characterCount() includes the final block separator: "abc" counts 4, so the last valid
    // position is 3.
    const int end = std::max(0, document()->characterCount() - 1);
    QTextCursor c(document());
    c.setPosition(std::clamp(start, 0, end));
    c.setPosition(std::clamp(start + length, 0, end), QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
}

bool TSMemo::event(QEvent* e)
{
    // F1 belongs to the memo (help on the command at the caret), not to the window's help.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier) {
            // Accepting the override makes Qt deliver F1 as a normal key press, which
            // keyPressEvent turns into helpRequested.
            e->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

void TSMemo::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        emit helpRequested();
        return;
    }
    if (e->modifiers() == Qt::AltModifier && (e->key() == Qt::Key_Right || e->key() == Qt::Key_Left)) {
        // The argument is true for Left and false for Right; keyPressed is not emitted.
        emit indentRequested(e->key() == Qt::Key_Left);
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
    emit keyPressed();
}

void TSMemo::keyReleaseEvent(QKeyEvent* e)
{
    QPlainTextEdit::keyReleaseEvent(e);
    emit keyReleased(e->key());
}

void TSMemo::mouseReleaseEvent(QMouseEvent* e)
{
    QPlainTextEdit::mouseReleaseEvent(e);
    emit mouseReleased();
}

} // namespace zeptor
