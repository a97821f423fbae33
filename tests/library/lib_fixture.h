#pragma once
// A project directory with a library window's logic over it: run file "ANLAGE.DDT", the ini file
// beside, messages answered by the scripted dialog seam.

#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"
#include "zeptor/library/libwindow.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace zeptor::test {

/// "\n" written as CR LF.
inline QByteArray crlf(QByteArray text)
{
    text.replace("\n", "\r\n");
    return text;
}

struct LibFixture : ::testing::Test {
    ddc::test::TempDir dir;
    ddc::test::ScriptedDialogs dlg;
    Pelk1glb g;
    std::unique_ptr<LibraryWindow> w;

    void SetUp() override
    {
        g.CurrentDir = dir.path();
        g.Simfile = dir.file("ANLAGE.DDT");
        g.DDC_Inifile = dir.file("ZEPTOR.INI");
        w = std::make_unique<LibraryWindow>(g);
        w->FormCreate();
    }
    /// Writes a file of the project directory (text with "\n" as CR LF) and returns its path.
    QString put(const QString& name, const QByteArray& text) const { return dir.write(name, crlf(text)); }
    QByteArray get(const QString& name) const { return dir.read(name); }
    bool exists(const QString& name) const { return QFile::exists(dir.file(name)); }
    /// Reads a library into the window; the test fails on an exception.
    void read(const QString& name)
    {
        try {
            w->ReadLib(dir.file(name));
        } catch (const LibraryError& e) {
            ADD_FAILURE() << "unexpected: " << e.message().toStdString();
        }
    }
    TParametersatz& set(int i) { return *w->FileList.at(static_cast<std::size_t>(i)); }
    TParameter* param(int set, int i) { return this->set(set).at(i); }
    TParameter* at(int page, int place) { return w->places[static_cast<std::size_t>(page)][static_cast<std::size_t>(place)]; }
    QStringList values(int s)
    {
        QStringList v;
        for (const auto& p : set(s).params)
            v << p->wert;
        return v;
    }
};

} // namespace zeptor::test
