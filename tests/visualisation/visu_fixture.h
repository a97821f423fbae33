#pragma once
// A translated program and the visualisation's logic on it, drawing into a memory surface.

#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"
#include "zeptor/translator/translator.h"
#include "zeptor/visualisation/visualis.h"

#include <gtest/gtest.h>

#include <memory>

namespace zeptor::test {

struct VisuFixture : ::testing::Test {
    ddc::test::TempDir dir;
    ddc::test::ScriptedDialogs dialogs;
    Pelk1glb g;
    TfrmZeptorState main;
    Translator tr{g};
    std::unique_ptr<Visualis> v;
    MemorySurface surface{800, 640};

    VisuFixture()
    {
        g.CurrentDir = dir.path();
        g.Simfile = dir.file("ANLAGE.DDT");
        g.SIMKey = 'S';
        g.process_flg = SIM;
        g.Proz_Typ = 1;
    }
    /// Translates `text` (CR LF added) and makes the logic for it, created, laid out so that the
    /// zero lines are those of a 645-pixel space, with its surface.
    void open(const QByteArray& text)
    {
        QByteArray b = text;
        b.replace("\n", "\r\n");
        ddc::test::writeAll(g.Simfile, b);
        ASSERT_EQ(tr.run(), TranslationStatus::Succeeded)
            << tr.error().message().toStdString() << " line " << tr.error().line << " column " << tr.error().column;
        v = std::make_unique<Visualis>(g, main, tr.program());
        v->setSurface(&surface);
        v->FormCreate();
        v->FormResize(800, 800, 645 + 47 + 44, 44);
    }
    CellHandle cell(const char* name)
    {
        const CRefListType* e = tr.program().findSymbol(name);
        EXPECT_NE(e, nullptr) << name;
        return e ? e->Symbadr : kNoCell;
    }
    void set(const char* name, double value) { tr.program().setCellValue(cell(name), value); }
    double value(const char* name) { return tr.program().cellValue(cell(name)); }
};

} // namespace zeptor::test
