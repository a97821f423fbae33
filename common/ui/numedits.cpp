/*
 * Filters keystrokes and keeps the converted values of the number fields, with the rules
 * themselves left to common/numedit.h. The plain real and whole-number fields check typed
 * characters before QLineEdit sees them, and convert on every textChanged, so text that is pasted
 * or set by code also updates value and flag. The digit-group fields keep their layout in mask_
 * and mirror it in Qt's input mask; a change of layout goes to mask_ first, then to the input
 * mask, then to the text.
 */
#include "common/ui/numedits.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace ddc {

namespace {

/// The characters a key types, for the fields' filters. Shortcuts (a key with Ctrl, Alt or Meta),
/// keys that type nothing (arrows, Home, End) and control characters (Backspace, Delete, Enter,
/// Escape, Tab) are not typed characters: the edit itself or the dialog handles them.
QString typedChars(const QKeyEvent* e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QString();
    const QString t = e->text();
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QString();
    return t;
}

} // namespace

// --- TEditReal ---------------------------------------------------------------------------------

TEditReal::TEditReal(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &TEditReal::textWasChanged);
}

TEditReal::TEditReal(const QString& text, QWidget* parent) : TEditReal(parent)
{
    // The delegated constructor has already connected textChanged, so the initial text is
    // converted as well.
    setText(text);
}

void TEditReal::keyPressEvent(QKeyEvent* e)
{
    const QString t = typedChars(e);
    QString now = text();
    // Each character is tested against the text plus the characters before it in the same event;
    // one refused character drops the whole event. An event that types nothing skips the loop and
    // goes to QLineEdit.
    for (QChar c : t) {
        if (!realFieldKeyPasses(c, now)) {
            e->accept();
            return;
        }
        now += c;
    }
    QLineEdit::keyPressEvent(e);
}

void TEditReal::textWasChanged(const QString& text)
{
    convertRealField(text, value_);
    emit Change();
}

// --- TEditInt ----------------------------------------------------------------------------------

TEditInt::TEditInt(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &TEditInt::textWasChanged);
}

TEditInt::TEditInt(const QString& text, QWidget* parent) : TEditInt(parent)
{
    setText(text);
}

void TEditInt::keyPressEvent(QKeyEvent* e)
{
    const QString t = typedChars(e);
    for (QChar c : t)
        if (!intFieldKeyPasses(c)) {
            e->accept();
            return;
        }
    QLineEdit::keyPressEvent(e);
}

void TEditInt::textWasChanged(const QString& text)
{
    convertIntField(text, value_);
    emit Change();
}

// --- Digit-group fields --------------------------------------------------------------------------

TDigitGroupEdit::TDigitGroupEdit(DigitBase base, QWidget* parent) : QLineEdit(parent), mask_(base) {}

// With an input mask, text() leaves out the blank places and would shift the digits after them.
// displayText() keeps every place, so positions agree with those mask_ counts.
QString TDigitGroupEdit::Text() const
{
    return inputMask().isEmpty() ? text() : displayText();
}

void TDigitGroupEdit::setGroups(int n)
{
    if (mask_.setGroups(n))
        applyMask(QString());
}

void TDigitGroupEdit::setDigitsPerGroup(int n)
{
    const QString keep = Text();
    mask_.setDigitsPerGroup(n);
    applyMask(keep);
}

void TDigitGroupEdit::BuildEditMask()
{
    const QString keep = Text();
    mask_.BuildEditMask();
    applyMask(keep);
}

// The input mask must be set before the text, because Qt fits a text to the mask in force. The
// kept text is cut or padded to the mask's length: with three groups of two digits, "12 34"
// becomes "12 34" plus three blanks, and setMaskedText() makes it "12 34 00".
void TDigitGroupEdit::applyMask(const QString& keep)
{
    setInputMask(mask_.inputMask());
    if (inputMask().isEmpty())
        setText(keep);
    else
        setMaskedText(keep.left(mask_.textLength()).leftJustified(mask_.textLength(), QLatin1Char(' ')));
}

void TDigitGroupEdit::setMaskedText(const QString& t)
{
    // A place without a digit is an unfilled place; Qt shows it as the blank character "0". Each
    // character of the text then lands on its own place.
    QString s = t;
    // Only blanks on digit places are replaced; those that separate groups must stay where they
    // are.
    for (int i = 0; i < s.size(); ++i)
        if (mask_.isEditablePlace(i) && s[i] == QLatin1Char(' '))
            s[i] = QLatin1Char('0');
    setText(s);
}

QString TDigitGroupEdit::GetGroupString(int k) const
{
    return mask_.GetGroupString(Text(), k);
}

void TDigitGroupEdit::SetGroupString(int k, const QString& s)
{
    QString t = Text();
    if (mask_.SetGroupString(t, k, s))
        setMaskedText(t);
}

// Unlike the form without `fixed`, this one sets the input mask again before writing the text.
// Both steps move the caret, so its position is saved first and put back last.
void TDigitGroupEdit::SetGroupString(int k, const QString& s, bool fixed)
{
    QString t = Text();
    if (!mask_.SetGroupString(t, k, s, fixed))
        return;
    const int pos = cursorPosition();
    setInputMask(mask_.inputMask());
    setMaskedText(t);
    setCursorPosition(pos);
}

// Without a mask Qt pastes first and the whole text is cleaned afterwards. With one, mask_ lays
// the clipboard text into the shown text, starting at the selection or the caret.
void TDigitGroupEdit::pasteDigits()
{
    if (isReadOnly())
        return;
    const QString clip = QGuiApplication::clipboard()->text();
    if (inputMask().isEmpty()) {
        QLineEdit::paste();
        setText(mask_.cleanPasted(text()));
        return;
    }
    const int pos = hasSelectedText() ? selectionStart() : cursorPosition();
    setMaskedText(mask_.pasteInto(Text(), pos, clip));
    // The caret goes behind the pasted text but not past the end: position 3 with 5 characters in
    // a field of length 5 gives min(8, 5) = 5.
    setCursorPosition(std::min<int>(pos + static_cast<int>(clip.size()), mask_.textLength()));
}

void TDigitGroupEdit::keyPressEvent(QKeyEvent* e)
{
    // Must come before the test for Ctrl+letter, which would otherwise take Ctrl+V too and never
    // reach pasteDigits().
    if (e->matches(QKeySequence::Paste)) {
        pasteDigits();
        e->accept();
        return;
    }
    // The letter's distance from A plus 1 gives the control character: Ctrl+C becomes 3, Ctrl+X 24
    // and Ctrl+Z 26.
    if ((e->modifiers() & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) {
        // Ctrl+letter is the control character of the letter: only copy, cut and undo pass.
        if (!mask_.keyPasses(QChar(static_cast<char16_t>(e->key() - Qt::Key_A + 1)))) {
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QString t = typedChars(e);
    for (QChar c : t)
        if (!mask_.keyPasses(c)) {
            e->accept();
            return;
        }
    QLineEdit::keyPressEvent(e);
}

// Qt's own paste item would go round mask_, so its connection is cut and replaced by
// pasteDigits(). The menu belongs to the caller and is deleted after use.
void TDigitGroupEdit::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    for (QAction* a : menu->actions())
        if (a->objectName() == QStringLiteral("edit-paste")) {
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, &TDigitGroupEdit::pasteDigits);
        }
    menu->exec(e->globalPos());
    delete menu;
}

} // namespace ddc
