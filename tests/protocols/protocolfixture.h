/*
 * Gives a protocol test its starting state, in one of two ways. A raw memory image is put together
 * by chained calls that patch offsets in a zero-filled 32 KiB buffer and can then be saved to
 * disk, or a project folder is laid down as text files that the readers find by name. The fixture
 * constructor points the settings at a temporary folder and builds a model on them, so a test
 * writes its files first and then calls the reader it is about. Where the drawing calls themselves
 * matter, recording plotters log them for comparison.
 */
#pragma once
// Fixtures of the protocol tests: a builder of protocol memory images that writes every field at
// the offset the image layout gives in its own arithmetic (not through the layout table it
// tests), a model with headless plotters, and small project files.

#include "common/cp1252.h"
#include "common/fileio.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/protocols/protocolmodel.h"
#include "qvxview/protocols/protocolplotter.h"

#include "tests/support/scripted_dialogs.h"
#include "tests/support/testutil.h"

#include <QByteArray>
#include <QHash>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

namespace qvxview::test {

struct Stamp {
    int day, month, hour, minute;
};

// Axes count from 1 to 5, so the offsets use a - 1 or a base one byte lower. A later call
// overwrites what an earlier one put at the same offset; bytes that are not set stay zero.
class ImageBuilder {
public:
    QByteArray bytes = QByteArray(32768, '\0');

    ImageBuilder& u8(int off, int v)
    {
        bytes[off] = static_cast<char>(v & 0xFF);
        return *this;
    }
    ImageBuilder& u16(int off, int v)
    {
        u8(off, v & 0xFF);
        return u8(off + 1, (v >> 8) & 0xFF);
    }
    // The bytes are taken from the unsigned value, so a negative number lands as two's complement,
    // low byte first: -2 becomes FE FF FF FF.
    ImageBuilder& i32(int off, qint32 v)
    {
        const auto u = static_cast<quint32>(v);
        for (int b = 0; b < 4; ++b)
            u8(off + b, static_cast<int>((u >> (8 * b)) & 0xFF));
        return *this;
    }
    ImageBuilder& stamp(int off, Stamp s)
    {
        u8(off, s.day);
        u8(off + 1, s.month);
        u8(off + 2, s.hour);
        return u8(off + 3, s.minute);
    }
    // Begin stamps fill bytes 5 to 24 and end stamps 25 to 44, four bytes an axis: axis 3 begins
    // at 13 and ends at 33.
    ImageBuilder& begin(int a, Stamp s) { return stamp(5 + 4 * (a - 1), s); }
    ImageBuilder& end(int a, Stamp s) { return stamp(25 + 4 * (a - 1), s); }
    ImageBuilder& stampCount(int a, int n) { return u8(a - 1, n); }
    // k counts from 1. For axis 1 the first pair lands at 45 and 49, right behind the end stamps;
    // k = 0 would overwrite the end stamps of axes 4 and 5. With k = 40 the stamps reach byte 364
    // and the words start at 365, so an axis has room for 40 entries.
    ImageBuilder& interruption(int a, int k, Stamp from, Stamp to, int bits)
    {
        stamp(37 + 480 * (a - 1) + 8 * k, from);
        stamp(41 + 480 * (a - 1) + 8 * k, to);
        return u16(363 + 480 * (a - 1) + 2 * k, bits);
    }
    ImageBuilder& cycles(int a, qint32 x) { return i32(2445 + 4 * (a - 1), x); }
    // i is a record of 100 bytes, five to an axis: axis 2, record 3 starts at 2499 + 500 + 200 =
    // 3199.
    ImageBuilder& parametrisation(int a, int i, Stamp s) { return stamp(2499 + 500 * (a - 1) + 100 * (i - 1), s); }
    // Values follow the four stamp bytes of their record, with j from 1. In the first record j =
    // 23 is the last that fits; j = 24 would run into the count that parametrisations() writes at
    // 2598.
    ImageBuilder& parameter(int a, int i, int j, qint32 milli) { return i32(2503 + 500 * (a - 1) + 100 * (i - 1) + 4 * (j - 1), milli); }
    ImageBuilder& parametrisations(int a, int n) { return u8(2598 + 500 * (a - 1), n); }
    ImageBuilder& flags() { return u8(5099, '!'); }
    ImageBuilder& compound(int a, int group) { return u8(5099 + a, group); }
    ImageBuilder& protocolled(int a, int v) { return u8(5108 + a, v); }
    ImageBuilder& archiveSelection(int a, int v) { return u8(5049 + a, v); }
    // Points 0 to 49, four bytes each with the force first.
    ImageBuilder& firstCycle(int a, int i, int force, int displacement)
    {
        u16(6000 + 428 * (a - 1) + 14 + 4 * i, force);
        return u16(6000 + 428 * (a - 1) + 16 + 4 * i, displacement);
    }
    // Here i runs from 50 to 99 and is shifted back by 50: i = 50 goes to 228, and i = 99 ends at
    // 427, the last of the axis's 428 bytes.
    ImageBuilder& lastCycle(int a, int i, int force, int displacement)
    {
        u16(6000 + 428 * (a - 1) + 228 + 4 * (i - 50), force);
        return u16(6000 + 428 * (a - 1) + 230 + 4 * (i - 50), displacement);
    }
    /// Every axis protocolled with the flags valid.
    ImageBuilder& allProtocolled()
    {
        flags();
        for (int a = 1; a <= 5; ++a)
            protocolled(a, 1);
        return *this;
    }
};

/// A plotter that records what the protocol code asks of it: the calls in order, and for every
/// curve drawn by NVRAM_Werte_anzeigen(0) the pen colour and points 0..49 at that moment.
class RecordingPlotter : public ProtocolPlotter {
public:
    struct Curve {
        xyplot::TColor pen;
        std::vector<xyplot::TSpeicherdaten> points;
    };
    // Speicherdaten() hands out a view into this vector, so it must not be resized while a caller
    // holds the span.
    std::vector<xyplot::TSpeicherdaten> store = std::vector<xyplot::TSpeicherdaten>(2000);
    QStringList calls;
    std::vector<Curve> curves;
    std::int16_t marks = 0;
    QString title;
    xyplot::TColor pen = xyplot::clBlack;

    std::span<xyplot::TSpeicherdaten> Speicherdaten() override { return store; }
    void Protokollwerte_anzeigen() override { calls << "anzeigen"; }
    void Protokollwerte_filtern(std::int16_t n) override { calls << "filtern " + QString::number(n); }
    // The points are copied at the moment of the call, so later writes to the store leave the
    // curve alone; the pen colour has to be set before.
    void NVRAM_Werte_anzeigen(std::int16_t n) override
    {
        calls << "nvram " + QString::number(n);
        if (n == 0)
            curves.push_back({pen, std::vector<xyplot::TSpeicherdaten>(store.begin(), store.begin() + 50)});
    }
    void Buttons_aus() override { calls << "Buttons_aus"; }
    void setButtonEnabled(xyplot::Button b, bool on) override
    {
        calls << QString("button %1 %2").arg(static_cast<int>(b)).arg(on ? "an" : "aus");
    }
    std::int16_t AnzMarkierung() const override { return marks; }
    void setAnzMarkierung(std::int16_t n) override
    {
        marks = n;
        calls << "marks " + QString::number(n);
    }
    QString TitelText() const override { return title; }
    void SetTitelText(const QString& t) override { title = t; }
    QString labelText(int) const override { return QString(); }
    void setImagePenColor(xyplot::TColor c) override { pen = c; }
    void imageTextOut(int x, int y, const QString& t) override { calls << QString("text %1 %2 %3").arg(x).arg(y).arg(t); }
    xyplot::PixRect imageRect() const override { return {55, 5, 400, 300}; }
    /// The calls without the button switches.
    QStringList drawing() const
    {
        // The match is case sensitive: "button 1 an" is dropped, while "Buttons_aus" stays.
        QStringList out;
        for (const QString& c : calls)
            if (!c.startsWith("button"))
                out << c;
        return out;
    }
};

class RecordingPlotters : public PlotterPort {
public:
    RecordingPlotter p[6][4];
    ProtocolPlotter& plotter(int a, int k) override { return p[a][k]; }
};

/// Set-up pictures by name: the natural size of each picture that "decodes".
class FakePictures : public SetupPicturePort {
public:
    QHash<QString, QSize> sizes;
    int loads = 0;
    std::optional<QSize> load(const QString& path) override
    {
        // Counted before the lookup, so a picture that fails to load counts too.
        ++loads;
        if (!sizes.contains(path))
            return std::nullopt;
        return sizes.value(path);
    }
};

/// A run file with library, label files and the program directory in one temporary folder.
struct ProtocolFixture : ::testing::Test {
    ddc::test::TempDir dir;
    ddc::test::ScriptedDialogs dlg;
    EvaluationSettings settings;
    ProtocolGlobals globals;
    std::unique_ptr<ProtocolPlotters> plotters = std::make_unique<ProtocolPlotters>();
    std::unique_ptr<ProtocolModel> model;

    ProtocolFixture()
    {
        settings.ProgramDirectory = dir.path();
        settings.RunFile = dir.file("MAIN.DDT");
        newModel();
    }
    // Settings and globals are kept, so a language set earlier carries over, while pages and
    // plotters start afresh. References into the old model or its plotters end here.
    void newModel()
    {
        plotters = std::make_unique<ProtocolPlotters>();
        model = std::make_unique<ProtocolModel>(settings, globals, *plotters);
    }
    QString write(const QString& name, const QByteArray& bytes) const { return dir.write(name, bytes); }
    QString writeImage(const QString& name, const ImageBuilder& b) const { return dir.write(name, b.bytes); }

    /// A library whose axis blocks hold lines "A<axis>M<n> ..." with a module text "Modul a.n".
    void writeLibrary(int blockLines = 13)
    {
        QByteArray t = "; Projektbibliothek\r\n#M;ZA1 Achsen\r\n";
        for (int a = 1; a <= 5; ++a) {
            for (int n = 1; n < blockLines; ++n)
                t += "xModul " + QByteArray::number(a) + "." + QByteArray::number(n) + "{$" + QByteArray::number(n) +
                     "}!  P" + QByteArray::number(n) + "] [mm]\r\n";
            t += "#M;ZA" + QByteArray::number(a + 1) + "\r\n";
        }
        write("MAIN.lib", t);
    }
    /// "PELK.PR<a>" with `rows` label pairs, and "PELK.PR0" with `labels` row labels.
    void writeLabels(int rows = 20, int labels = 20)
    {
        for (int a = 1; a <= 5; ++a) {
            QByteArray t;
            // A pair is two lines, the label and a filler; "PELK.PR0" below has one line a row
            // instead.
            for (int i = 1; i <= rows; ++i)
                t += "Label " + QByteArray::number(i) + "\r\nx\r\n";
            write("PELK.PR" + QString::number(a), t);
        }
        QByteArray names;
        for (int i = 1; i <= labels; ++i)
            names += "Zeile " + QByteArray::number(i) + "\r\n";
        write("PELK.PR0", names);
    }
};

} // namespace qvxview::test
