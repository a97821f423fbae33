#pragma once
// The numeric edit fields of every dialog (their rules are in common/numedit.h):
//  - TEditReal, a real-number field: takes only the characters of a number, and converts its
//    text on every change, so a dialog reads WertReal() and ConvError() instead of the text;
//  - TEditInt, the same for whole numbers (Wert(), ConvError());
//  - THexEdit and TDualEdit, fields of hexadecimal or base-2 digits in groups separated by one
//    blank ("00 00"), whose groups can be read, written and fixed one by one.
// Use them wherever a dialog takes a number: the dialog tests ConvError() on OK, refuses with its
// message and focuses the field. The whole-number spin field with limits is TSpinEditNew
// (common/ui/tspineditnew.h).
//
// The value and the flag are brought up to date before any other receiver of textChanged() runs,
// and Change() is emitted after them.

#include "common/numedit.h"

#include <QLineEdit>

namespace ddc {

class TEditReal : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditReal(QWidget* parent = nullptr);
    explicit TEditReal(const QString& text, QWidget* parent = nullptr);

    /// The value of the text (kept while the text is empty; 0 after a conversion error).
    long double WertReal() const { return value_.value; }
    /// The text is no number.
    bool ConvError() const { return value_.convError; }

signals:
    /// After every change of the text, with the value and the flag up to date.
    void Change();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void textWasChanged(const QString& text);
    RealFieldValue value_;
};

class TEditInt : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditInt(QWidget* parent = nullptr);
    explicit TEditInt(const QString& text, QWidget* parent = nullptr);

    std::int32_t Wert() const { return value_.value; }
    bool ConvError() const { return value_.convError; }

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void textWasChanged(const QString& text);
    IntFieldValue value_;
};

/// The common part of THexEdit and TDualEdit: a line edit with Qt's input mask built from the
/// groups. The field's text (Text()) is what it shows: unfilled places read "0" (a place that
/// holds no digit, such as one where pasted junk landed, reads "0" as well).
class TDigitGroupEdit : public QLineEdit {
    Q_OBJECT
public:
    int Groups() const { return mask_.Groups(); }
    /// A different count builds the mask afresh and clears the text (no mask for 0 or less).
    void setGroups(int n);
    int DigitsPerGroup() const { return mask_.DigitsPerGroup(); }
    /// Builds the mask afresh; the text stays as far as it fits.
    void setDigitsPerGroup(int n);

    /// The field's text as shown ("00 00" when untouched).
    QString Text() const;
    /// The mask in the class library's notation (">aa aa;1;0").
    QString EditMask() const { return mask_.EditMask(); }
    const DigitGroupMask& mask() const { return mask_; }

    virtual void BuildEditMask();
    virtual QString GetGroupString(int k) const;
    virtual void SetGroupString(int k, const QString& s);
    virtual void SetGroupString(int k, const QString& s, bool fixed);

    /// Pastes the clipboard's text at the caret (also Ctrl+V and the context menu's item).
    void pasteDigits();

protected:
    TDigitGroupEdit(DigitBase base, QWidget* parent);
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void applyMask(const QString& keep);
    void setMaskedText(const QString& t);
    DigitGroupMask mask_;
};

class THexEdit : public TDigitGroupEdit {
    Q_OBJECT
public:
    explicit THexEdit(QWidget* parent = nullptr) : TDigitGroupEdit(DigitBase::Hex, parent) {}
};

class TDualEdit : public TDigitGroupEdit {
    Q_OBJECT
public:
    explicit TDualEdit(QWidget* parent = nullptr) : TDigitGroupEdit(DigitBase::Dual, parent) {}
};

} // namespace ddc
