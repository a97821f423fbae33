/*
 * Stands in for the page area, the window and the dialogs that a TechnologyView talks to, writing
 * requests down as text a test can compare. PageFixture::openPages has to run first: it translates
 * the program, sets the base name under which layout and bindings write the page files, and
 * connects the window to the view. The elements of a page live in FakeArea and share its one log,
 * so their operations appear in the order they happened; requests to the area, the window and the
 * dialogs go to lists of their own. No timer runs here, so a test steps the display with cycle.
 */
#pragma once
// The technology view of the visualisation's logic over a translated program, with a page area
// of recording elements, a window that notes what the view asks of it and dialogs that note
// their calls. Page files are written by the test (layouts with tests/visualisation/layoutwriter.h).

#include "tests/visualisation/layoutwriter.h"
#include "tests/visualisation/visu_fixture.h"
#include "zeptor/visualisation/pagebindings.h"
#include "zeptor/visualisation/technologyview.h"

#include <QFile>

#include <memory>
#include <stdexcept>

namespace zeptor::test {

/// A page element that keeps its state and notes every display operation as "name.op(value)".
class RecordingElement : public StoredElement {
public:
    // The log is kept by reference and must outlive the element.
    RecordingElement(const LayoutObject& o, QStringList& log) : StoredElement(o), log_(log) {}

    // Each override notes its call before passing it on, so it stands in the log ahead of any call
    // the base makes in turn. On an element "Led", NeueZeilennummer(5) gives
    // "Led.NeueZeilennummer(5)".
    void NeueZeilennummer(int n) override { note("NeueZeilennummer", QString::number(n)); StoredElement::NeueZeilennummer(n); }
    void NeueBildnummer(int n) override { note("NeueBildnummer", QString::number(n)); StoredElement::NeueBildnummer(n); }
    void SetStatus(int n) override { note("SetStatus", QString::number(n)); StoredElement::SetStatus(n); }
    void Start() override { note("Start", {}); StoredElement::Start(); }
    void Stop() override { note("Stop", {}); StoredElement::Stop(); }
    void setValueText(const QString& t) override { note("text", t); StoredElement::setValueText(t); }
    // QString::number keeps six significant digits by default: 2.5 is noted as "2.5" but 1234567
    // as "1.23457e+06".
    void setValue(float v) override { note("Value", QString::number(v)); StoredElement::setValue(v); }
    void setValueCh1(float v) override { note("ValueCh1", QString::number(v)); StoredElement::setValueCh1(v); }
    void setValueCh2(float v) override { note("ValueCh2", QString::number(v)); StoredElement::setValueCh2(v); }
    void ClearHistory() override { note("ClearHistory", {}); StoredElement::ClearHistory(); }
    void setDigitX(int v) override { note("DigitX", QString::number(v)); StoredElement::setDigitX(v); }
    void setDigitY(int v) override { note("DigitY", QString::number(v)); StoredElement::setDigitY(v); }
    void setChecked(bool c) override { note("Checked", c ? "1" : "0"); StoredElement::setChecked(c); }
    void setXWert(double v) override { note("xWert", QString::number(v)); StoredElement::setXWert(v); }
    void setYWert(double v) override { note("yWert", QString::number(v)); StoredElement::setYWert(v); }
    void NeuerPunkt() override { note("NeuerPunkt", {}); StoredElement::NeuerPunkt(); }
    void setStateOn(bool on) override { note("StateOn", on ? "1" : "0"); StoredElement::setStateOn(on); }
    void setPfad(const QString& p) override { note("Pfad", p); StoredElement::setPfad(p); }

private:
    void note(const char* op, const QString& v) { log_ << name() + "." + op + "(" + v + ")"; }
    QStringList& log_;
};

/// The page area: recording elements; value boxes are recording elements of class "TPaintBox".
class FakeArea : public PageArea {
public:
    // Declared before owned and so destroyed after it, which keeps the elements' references valid
    // to the end.
    QStringList log;            // display operations of the elements
    QStringList calls;          // what the page asked of the area
    PageElementEvents* events = nullptr;
    // Pointers handed out by create stay valid while the vector grows, because only the
    // unique_ptrs move; clear() ends them.
    std::vector<std::unique_ptr<RecordingElement>> owned;
    QString background;

    void setEvents(PageElementEvents* e) override { events = e; }
    void clear() override
    {
        // The count is taken before the elements go, so "clear 3" means three were dropped. The
        // lists and events are kept.
        calls << "clear " + QString::number(owned.size());
        owned.clear();
        background.clear();
    }
    void applyRoot(const LayoutObject& root) override { calls << "root " + root.name; }
    PageElement* create(const LayoutObject& child) override
    {
        owned.push_back(std::make_unique<RecordingElement>(child, log));
        return owned.back().get();
    }
    PageElement* createValueBox(PageElement& label) override
    {
        LayoutObject o;
        o.className = "TPaintBox";
        o.name = "pbx_" + label.name();
        owned.push_back(std::make_unique<RecordingElement>(o, log));
        owned.back()->setTag(label.Tag());
        // Calls the base version directly, so the starting caption is not noted as a display
        // operation.
        owned.back()->StoredElement::setValueText(label.Caption());
        return owned.back().get();
    }
    bool setBackground(const QString& path) override
    {
        // Checks just the two-byte signature of a BMP file. A missing, shorter or other file is
        // refused and the earlier background stays.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.read(2) != "BM")
            return false;
        background = path;
        return true;
    }
    std::vector<PageElement*> elements() const override
    {
        std::vector<PageElement*> out;
        for (const auto& e : owned)
            out.push_back(e.get());
        return out;
    }
    RecordingElement* find(const QString& name) const
    {
        // The first match in creation order wins, so a second element of the same name stays
        // hidden.
        for (const auto& e : owned)
            if (e->name() == name)
                return e.get();
        return nullptr;
    }
};

class FakeWindow : public PageWindow {
public:
    FakeArea area;
    QStringList calls;
    PageArea* pageArea() override { return &area; }
    void technologyViewShown(bool shown) override { calls << (shown ? "shown" : "left"); }
    void pageMenuChanged() override { calls << "menu"; }
    void pageTimersRunning(bool running) override { calls << (running ? "timers on" : "timers off"); }
};

/// Dialogs that note their calls and answer OK (or Cancel).
class RecordingDialogs : public PageDialogs {
public:
    QStringList calls;
    // Sets only the answer: with true the view sees OK although the dialog has changed nothing.
    bool ok = true;
    bool setVariable(TechnologyView&, int index, int kind, const QString& name, bool input) override
    {
        calls << QString("Variable %1 %2 %3 %4").arg(index).arg(kind).arg(name).arg(input ? "Eingabe" : "Anzeige");
        return ok;
    }
    bool setTwoChannels(TechnologyView&, int index, const QString& name, const TwoChannelTexts& t) override
    {
        // The four texts are filled in together after the index, so a "%1" inside a title is not
        // taken for a placeholder.
        calls << QString("Zwei %1 %2 %3|%4|%5").arg(index).arg(name, t.title, t.group1, t.group2);
        return ok;
    }
    void setValue(TechnologyView&, PageElement& e, int record, int kind) override
    {
        calls << QString("Wert %1 %2 %3").arg(e.name()).arg(record).arg(kind);
    }
    void setBit(TechnologyView&, int record, const QString& name) override { calls << QString("Bit %1 %2").arg(record).arg(name); }
    void minMax(TechnologyView&, PageElement& e) override { calls << "MinMax " + e.name(); }
};

/// A counting program of two functions and its visualisation in the technology view.
struct PageFixture : VisuFixture {
    FakeWindow window;
    QString base;

    /// Translates `text` and sets the view up (no page entered yet).
    void openPages(const QByteArray& text)
    {
        open(text);
        base = projectBaseName(g.Simfile);
        v->tech.setWindow(&window);
    }
    TechnologyView& tech() { return v->tech; }
    FakeArea& area() { return window.area; }
    // Throws instead of returning null, so a missing element fails the case by name; use
    // area().find where absence is expected.
    RecordingElement& el(const QString& name)
    {
        RecordingElement* e = area().find(name);
        if (!e)
            throw std::runtime_error("no element " + name.toStdString());
        return *e;
    }
    void layout(int page, std::vector<LayoutNode> elements)
    {
        ddc::test::writeAll(pageFileName(base, page, PageFile::Layout), pageLayout(std::move(elements)));
    }
    void bindings(int page, const PageBindings& b)
    {
        ddc::test::writeAll(pageFileName(base, page, PageFile::Bindings), encodeBindingFile(b));
    }
    PageBindings savedBindings(int page) const
    {
        // Reads the file, not the view's state. The form is dropped, so an unreadable file looks
        // like a page without records.
        return parseBindingFile(ddc::test::readAll(pageFileName(base, page, PageFile::Bindings))).bindings;
    }
    // The other fields keep the defaults of a new record. The kind in art is 1 for the symbol, 2
    // for a logical device and 3 for a bit of one; for 2 and 3 the caller sets LGNr and LGBitNr on
    // the result.
    static TVarCfgKompo_U rec(const QString& element, std::uint8_t art, const QString& symbol = "----")
    {
        TVarCfgKompo_U k;
        k.KompoName = element;
        k.Art = art;
        k.Symbol = symbol;
        return k;
    }
    /// Sets a page timer's flag and runs the display cycle once.
    void cycle(bool fast = true, bool slow = false)
    {
        // Both flags are assigned each time, so one left over from the cycle before does not carry
        // on.
        tech().Timer20msFlag_U = fast;
        tech().Timer500msFlag_U = slow;
        v->Anzeige(1);
    }
};

} // namespace zeptor::test
