#pragma once
// A project directory with sources for translator tests, and the globals set up for a
// translation for simulation.

#include "tests/support/testutil.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/translator/translator.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace zeptor::test {

class TranslatorTest : public ::testing::Test {
protected:
    TranslatorTest()
    {
        g.CurrentDir = dir.path();
        g.Simfile = dir.file("MAIN.DDT");
        g.WorkFilePath = dir.file("EDIT.DDT");
        g.SIMKey = 'S';
        g.process_flg = SIM;
        g.CGen_aktiv = 1;
    }

    /// Writes a source; every "\n" becomes CR LF. Folders in the name are created.
    QString put(const QString& name, const QByteArray& text)
    {
        QByteArray b = text;
        b.replace("\n", "\r\n");
        return putRaw(name, b);
    }
    QString putRaw(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.file(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        ddc::test::writeAll(path, bytes);
        return path;
    }
    /// Translates MAIN.DDT holding `text`.
    TranslationStatus translate(const QByteArray& text)
    {
        put("MAIN.DDT", text);
        return tr.run();
    }
    QByteArray tempFile(int n) const { return ddc::test::readAll(dir.file(QStringLiteral("rfkt%1.tmp").arg(n))); }
    bool tempFileExists(int n) const { return QFileInfo::exists(dir.file(QStringLiteral("rfkt%1.tmp").arg(n))); }

    ddc::test::TempDir dir;
    Pelk1glb g;
    Translator tr{g};
};

inline std::string hexOf(const Bytes& b) { return ddc::test::hex(b); }
inline std::string hexOf(const char* spaced) { return ddc::test::hex(ddc::test::unhex(spaced)); }

} // namespace zeptor::test
