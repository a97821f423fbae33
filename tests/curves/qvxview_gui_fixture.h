#pragma once
// What the GUI tests of Qvxview's main window and curve windows share: a started main window
// with its program and data directories, scripted dialogs, recorded help, a modal runner, and
// picture and variable-set files written for a test.

#include "common/help.h"
#include "common/varsetrecord.h"
#include "qvxview/curves/ui/modal.h"
#include "qvxview/curves/ui/tgraf.h"
#include "qvxview/curves/ui/tmainform.h"

#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace qvxview::test {

using ddc::test::ScriptedDialogs;
using ddc::test::TempDir;
using ui::ModalRunner;
using ui::setModalRunner;
using ui::Tgraf;
using ui::TMainForm;

struct HelpRecorder : ddc::HelpSeam {
    std::vector<ddc::HelpRequest> requests;
    HelpRecorder() { previous = ddc::setHelp(this); }
    ~HelpRecorder() override { ddc::setHelp(previous); }
    void request(const ddc::HelpRequest& r) override { requests.push_back(r); }
    ddc::HelpSeam* previous = nullptr;
};

// Installs a modal runner for the lifetime of the object.
struct Runner {
    explicit Runner(ModalRunner r) { previous = setModalRunner(std::move(r)); }
    ~Runner() { setModalRunner(previous); }
    ModalRunner previous;
};

// The dialogs of one test, answered in turn: each step works the dialog's controls and returns its
// result; a dialog without a step left is a failure.
struct DialogSteps {
    std::deque<std::function<int(QDialog&)>> steps;
    int shown = 0;
    Runner runner{[this](QDialog& d) {
        ++shown;
        if (steps.empty()) {
            ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
            return int(QDialog::Rejected);
        }
        auto step = std::move(steps.front());
        steps.pop_front();
        d.show();
        return step(d);
    }};
};

// A variable-set file that scales the curve window: abscissa row and divisor.
inline void writeVarSet(const QString& path, int abscissa, int divisor, const std::string& xLabel = " Zyk*0.1s")
{
    ddc::CfgRecTypeNExt r;
    r.Fakt = static_cast<std::uint16_t>(divisor);
    r.XAch = static_cast<std::uint16_t>(abscissa + 40);
    r.XAchs = xLabel;
    r.YAchs = "Temperatur";
    const ddc::Bytes b = ddc::encodeVarSet(r, ddc::VarSetForm::Short619);
    ddc::test::writeAll(path, QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())));
}

inline QByteArray pictureText(int lines, const std::function<QByteArray(int)>& line, const QByteArray& names = "A B C \r\n")
{
    QByteArray t = names;
    for (int i = 1; i <= lines; ++i)
        t += line(i) + "\r\n";
    return t;
}

struct GuiFixture : ::testing::Test {
    TempDir prog;
    TempDir data;
    ScriptedDialogs dlg;
    HelpRecorder help;
    std::unique_ptr<TMainForm> main;

    void start(const QStringList& args = {"\u00A7\u00A7\u00A7", "ohne"})
    {
        main = std::make_unique<TMainForm>();
        main->resize(1200, 800);
        main->FormCreate(prog.path(), args);
        main->show();
        QCoreApplication::processEvents();
    }

    // Loads a file through "Bild laden" and its dialog.
    void load(const QString& file)
    {
        dlg.files.push_back(file);
        main->Bildladenclick();
        QCoreApplication::processEvents();
    }

    Tgraf* window(int slot) { return main->curveWindowOfSlot(slot); }
};

// A user's menu command: the menu opens (its opening rules run), then the item is chosen.
inline void command(Tgraf* g, const char* menu, const char* item)
{
    QMenu* m = g->item(QString::fromLatin1(menu))->menu();
    ASSERT_NE(m, nullptr) << menu;
    emit m->aboutToShow();
    g->item(QString::fromLatin1(item))->trigger();
    QCoreApplication::processEvents();
}

// A click on an entry of a list (with Ctrl: one more entry).
inline void clickListEntry(QListWidget* list, int row, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mod, list->visualItemRect(list->item(row)).center());
}

inline bool dark(QRgb c)
{
    return qGray(c) < 128;
}

// Number of dark pixels in a rectangle of an image.
inline int darkPixels(const QImage& img, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.rect().contains(x, y) && dark(img.pixel(x, y)))
                ++n;
    return n;
}

} // namespace qvxview::test
