#pragma once
// Program and project directories for the start-up of the main window.

#include "common/records.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"
#include "zeptor/project/projectconfig.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zeptor::test {

/// A "DDC.CFG" record with the given processor type, language and start behaviour.
inline QByteArray configBytes(std::uint8_t proz, std::uint8_t sprache = 0, std::uint8_t abl = 0, std::uint8_t bsf = 10,
                              const std::string& ddt = "NONAME.DDT", const std::string& ddc = "NONAME.DDT")
{
    TConfig_type c;
    c.ddt = ddt;
    c.ddc = ddc;
    c.bsf = bsf;
    c.ref = 1;
    c.Mrf = 10;
    c.CGen = 1;
    c.MS_Rate = 11;
    c.Sprache = sprache;
    c.abl = abl;
    c.ProzessorTyp = proz;
    c.FiLen = 5;
    c.RT_Name = "DDC_RT";
    c.RT_Param = " 1";
    c.Alle_Dat = 1;
    c.Flash_sichern = 1;
    ddc::Bytes b = c.write(false);
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

/// A program directory with "ZEPTOR.INI" and project directories below one temporary root. The
/// process's current directory is restored afterwards.
struct StartFixture : ::testing::Test {
    ddc::test::TempDir root;
    ddc::test::ScriptedDialogs dlg;
    QString oldCwd = QDir::currentPath();

    QString startdir() const { return root.path() + "prog/"; }
    QString project(const QString& name) const { return root.path() + name + "/"; }

    void SetUp() override { QDir().mkpath(startdir()); }
    void TearDown() override { QDir::setCurrent(oldCwd); }

    QString makeProject(const QString& name) const
    {
        QDir().mkpath(project(name));
        return project(name);
    }
    QString writeFile(const QString& path, const QByteArray& bytes) const
    {
        ddc::test::writeAll(path, bytes);
        return path;
    }
    void writeIni(const QByteArray& text) const { writeFile(startdir() + "ZEPTOR.INI", text); }
    void lastProject(const QString& dir) const
    {
        writeIni("[HISTORY]\r\nLastEditPath=" + dir.toUtf8() + "\r\n");
    }
};

} // namespace zeptor::test
