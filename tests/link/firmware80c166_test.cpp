// The firmware change of the 80C166 family without its window: HEX files crafted here give the
// part files' sizes and bytes, the checks refuse what is no sound record before anything is
// written, the frames reach the controller model as its table says, and the failures end the
// download as they should.
#include "zeptor/link/firmware80c166.h"

#include "controller_model.h"
#include "link_fakes.h"
#include "scripted_dialogs.h"
#include "testutil.h"

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zeptor;
using namespace ddc::test;

namespace {

/// One Intel HEX record with its checksum worked out here.
QByteArray record(int type, int address, const QByteArray& data, bool lower = false)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(data.size()));
    bytes.append(static_cast<char>((address >> 8) & 0xFF));
    bytes.append(static_cast<char>(address & 0xFF));
    bytes.append(static_cast<char>(type));
    bytes += data;
    int sum = 0;
    for (char c : bytes)
        sum += static_cast<std::uint8_t>(c);
    bytes.append(static_cast<char>((0x100 - (sum & 0xFF)) & 0xFF));
    QByteArray text = ":" + bytes.toHex();
    return (lower ? text : text.toUpper()) + "\r\n";
}

QByteArray segment(int seg)
{
    return record(2, 0, QByteArray::fromHex(QByteArray::number(seg, 16).rightJustified(4, '0')));
}

QByteArray endRecord()
{
    return ":00000001FF\r\n";
}

QByteArray bytesOf(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(static_cast<char>(x));
    return b;
}

/// A transport the test feeds: what the window writes is kept, replies come from `answer`.
class PushTransport : public Transport {
public:
    using Transport::Transport;
    bool opens = true;
    bool opened = false;
    std::vector<QByteArray> frames;
    std::function<QByteArray(const QByteArray&)> answer;

    bool open(QString* error) override
    {
        if (!opens && error)
            *error = QStringLiteral("Das Ger\u00e4t ist belegt");
        opened = opens;
        return opens;
    }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    void write(const QByteArray& b) override
    {
        frames.push_back(b);
        const QByteArray r = answer ? answer(b) : QByteArray();
        if (!r.isEmpty())
            QTimer::singleShot(1, this, [this, r] { push(r); });
    }
    qint64 bytesToWrite() const override { return 0; }
    QByteArray readAll() override
    {
        QByteArray r = rx_;
        rx_.clear();
        return r;
    }
    QString deviceName() const override { return QStringLiteral("push"); }
    void push(const QByteArray& b)
    {
        rx_ += b;
        emit readyRead();
    }

private:
    QByteArray rx_;
};

/// The controller's answer to a part frame: the CRC it computed over what came, low byte first.
QByteArray crcEcho(const QByteArray& frame)
{
    const std::uint16_t c = emulatorCrc(frame.left(frame.size() - 2));
    return bytesOf({c & 0xFF, c >> 8});
}

class Firmware : public ::testing::Test {
protected:
    Firmware()
    {
        g.Param1 = 0;
        g.Param2 = 11;
        settings.comDevices[0] = QStringLiteral("/dev/fw-test");
        make();
    }
    void make()
    {
        fw = std::make_unique<Firmware80C166>(g, settings, [this](const QString& device, std::uint32_t b) -> std::unique_ptr<Transport> {
            devices << device;
            baud = b;
            auto t = std::make_unique<PushTransport>();
            t->opens = portOpens;
            t->answer = [](const QByteArray& f) -> QByteArray {
                if (f.startsWith(QByteArrayLiteral("\x22\x11")))
                    return crcEcho(f);
                return QByteArrayLiteral("\xAC\xCA");
            };
            port = t.get();
            return t;
        });
        fw->timing().setScale(0.002);
        connect();
    }
    void connect()
    {
        QObject::connect(fw.get(), &Firmware80C166::changed, [this] {
            if (label4.isEmpty() || label4.back() != fw->Label4)
                label4 << fw->Label4;
        });
    }
    /// Both HEX files in the folder "fw" of a project, as the window is pre-filled.
    void writeHex(const QByteArray& first, const QByteArray& second)
    {
        fw->Hexfileedit1 = dir.write("ddc2181.hex", first);
        fw->Hexfileedit2 = dir.write("main.hex", second);
    }
    bool until(const std::function<bool()>& f, int ms = 5000) { return spin(f, ms); }

    TempDir dir;
    Pelk1glb g;
    LinkSettings settings;
    ScriptedDialogs dialogs;
    std::unique_ptr<Firmware80C166> fw;
    PushTransport* port = nullptr;
    QStringList devices;
    std::uint32_t baud = 0;
    bool portOpens = true;
    QStringList label4;
};

// A base firmware touching the edges of the parts, and a library at the edges of 18000H .. 1FFF6H.
QByteArray baseHex()
{
    return segment(0x0000) + record(0, 0x0000, bytesOf({0x11})) + record(0, 0x3FFF, bytesOf({0x12, 0x13})) +
           record(0, 0x7FF6, bytesOf({0x21, 0x22, 0x23})) + record(0, 0xBFEF, bytesOf({0x31, 0x32})) +
           record(0, 0xF7FE, bytesOf({0x41, 0x42, 0x43})) + record(0, 0xFFFF, bytesOf({0x51})) + endRecord();
}

QByteArray libraryHex()
{
    return segment(0x1000) + record(0, 0x7FFF, bytesOf({0x61, 0x62}), true) + record(0, 0xFFF5, bytesOf({0x71, 0x72, 0x73}), true) +
           segment(0x0000) + record(0, 0x0001, bytesOf({0x81})) + endRecord();
}

} // namespace

TEST_F(Firmware, ConversionGivesThePartFilesOfTheTable)
{
    writeHex(baseHex(), libraryHex());
    fw->FormShow();
    fw->fwkonvBtnClick();
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("|").toStdString();
    EXPECT_TRUE(fw->BitBtn1);
    EXPECT_TRUE(fw->BitBtn2);
    EXPECT_EQ(fw->Label3, QStringLiteral("Konvertierung beendet. Erzeugt in ") + dir.path());
    const QByteArray bi1 = dir.read("ddc2181.bi1"), bi2 = dir.read("ddc2181.bi2"), bi3 = dir.read("ddc2181.bi3"), bi4 = dir.read("ddc2181.bi4");
    EXPECT_EQ(bi1.size(), 32760);
    EXPECT_EQ(bi2.size(), 16376);
    EXPECT_EQ(bi3.size(), 14352);
    EXPECT_EQ(bi4.size(), 32759);
    // Segment 0000H: below 4000H in part 1 (not sent), 7FF7H the last of part 1, 7FF8H the first of part 2.
    EXPECT_EQ(hex(bi1.mid(0, 1)), "11");
    EXPECT_EQ(hex(bi1.mid(0x3FFF, 2)), "12 13");
    EXPECT_EQ(hex(bi1.mid(0x7FF6, 2)), "21 22");
    EXPECT_EQ(hex(bi2.mid(0, 1)), "23");
    EXPECT_EQ(hex(bi2.mid(0xBFEF - 0x7FF8, 1)), "31");
    EXPECT_EQ(hex(bi3.mid(0, 1)), "32");
    EXPECT_EQ(hex(bi3.right(2)), "41 42");   // F7FEH, F7FFH; F800H and up go to no file
    // Segment 1000H: 17FFFH to no file, 18000H the first byte of part 4, 1FFF6H its last.
    EXPECT_EQ(hex(bi4.left(1)), "62");
    EXPECT_EQ(hex(bi4.right(2)), "71 72");
    // The second file switched back to segment 0000H: its byte at 0001H went to image 0.
    EXPECT_EQ(hex(bi1.mid(1, 1)), "81");
    // Everything else is zero.
    EXPECT_EQ(bi2.count('\0'), 16376 - 2);
    // Closing deletes the part files where they were written.
    fw->FormClose();
    for (int p = 1; p <= 4; ++p)
        EXPECT_FALSE(QFile::exists(dir.file(firmwarePartName(p)))) << p;
}

TEST_F(Firmware, RecordsThatAreNotSoundConvertNothing)
{
    struct Case {
        QByteArray second;
        QString fragment;
        int line;
    };
    QByteArray badSum = record(0, 0x0100, bytesOf({1, 2}));
    badSum[badSum.size() - 3] = badSum[badSum.size() - 3] == '0' ? '1' : '0';
    QByteArray badDigit = record(0, 0x0100, bytesOf({1, 2}));
    badDigit[9] = 'G';
    const Case cases[] = {
        {segment(0x1000) + badSum, QStringLiteral("Die Pr\u00fcfsumme stimmt nicht."), 2},
        {record(3, 0, bytesOf({0, 0, 0, 0})), QStringLiteral("Die Satzart 03 wird nicht unterst\u00fctzt."), 1},
        {segment(0x2000), QStringLiteral("Nur die Segmente 0000H und 1000H"), 1},
        {segment(0x1000) + segment(0x0000) + record(0, 0xFFFF, bytesOf({1, 2})), QStringLiteral("\u00fcber das Ende des Segments"), 3},
        {badDigit, QStringLiteral("\"G"), 1},
        {QByteArray(":0001000\r\n"), QStringLiteral("ungerade Zahl"), 1},
        {record(0, 0, bytesOf({1})) + QByteArray(":020000000102F\r\n"), QStringLiteral("ungerade"), 2},
        {record(0, 0, bytesOf({1})) + QByteArray("XYZ\r\n"), QStringLiteral("beginnt nicht mit"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment.toStdString());
        dialogs.clear();
        writeHex(baseHex(), c.second);
        fw->BitBtn1 = fw->BitBtn2 = false;
        fw->fwkonvBtnClick();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        const QString t = dialogs.messages[0].text;
        EXPECT_TRUE(t.contains(c.fragment)) << t.toStdString();
        EXPECT_TRUE(t.startsWith(QStringLiteral("Fehler in ") + dir.file("main.hex") + QStringLiteral(", Zeile ") + QString::number(c.line)))
            << t.toStdString();
        EXPECT_FALSE(fw->BitBtn1);
        EXPECT_FALSE(QFile::exists(dir.file("ddc2181.bi1")));
    }
    // A file that is no HEX file at all stops the conversion too.
    dialogs.clear();
    writeHex(QByteArray("Dies ist kein HEX\r\n"), libraryHex());
    fw->fwkonvBtnClick();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("File  ") + dir.file("ddc2181.hex") + QStringLiteral(" ist kein HEX-File")});
    EXPECT_FALSE(QFile::exists(dir.file("ddc2181.bi1")));
    // Lower-case digits are fine.
    dialogs.clear();
    writeHex(baseHex(), segment(0x1000) + record(0, 0x8000, bytesOf({0xAB}), true) + endRecord());
    fw->fwkonvBtnClick();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(hex(dir.read("ddc2181.bi4").left(1)), "ab");
}

TEST_F(Firmware, MissingFilesAndWrongNames)
{
    fw->Hexfileedit1 = dir.file("ddc2181.hex");
    fw->Hexfileedit2 = dir.file("main.hex");
    fw->fwkonvBtnClick();
    EXPECT_EQ(dialogs.texts(), (QStringList{firmwareMessage(5), firmwareMessage(6), firmwareMessage(7)}));
    EXPECT_FALSE(fw->BitBtn1);
    dialogs.clear();
    fw->chooseHexFile(1, dir.file("andere.hex"));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Der Dateiname mu\u00df ...\\ddc2181.hex sein !")});
    EXPECT_TRUE(fw->HEXFileName1.isEmpty());
    EXPECT_EQ(fw->Hexfileedit1, QStringLiteral("Bitte ..\\ddc2181.hex  ausw\u00e4hlen"));
    dialogs.clear();
    fw->chooseHexFile(2, dir.file("MAIN.HEX"));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(fw->HEXFileName2, dir.file("MAIN.HEX"));
    // The file dialog of the first button.
    dialogs.files = {QString()};
    fw->SpeedButton1Click();
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].caption, QStringLiteral("ddc2181.hex - File ausw\u00e4hlen"));
    EXPECT_EQ(dialogs.fileRequests[0].fileName, QStringLiteral("ddc2181.hex"));
    EXPECT_EQ(dialogs.fileRequests[0].filter, QStringLiteral("HEX - Dateien (*.hex)|*.hex|"));
}

TEST_F(Firmware, TheDownloadSendsTheFramesOfTheTable)
{
    writeHex(baseHex(), libraryHex());
    fw->FormShow();
    EXPECT_EQ(devices, QStringList{QStringLiteral("/dev/fw-test")});
    EXPECT_EQ(baud, 115200u);
    fw->fwkonvBtnClick();
    const QByteArray bi1 = dir.read("ddc2181.bi1"), bi2 = dir.read("ddc2181.bi2"), bi3 = dir.read("ddc2181.bi3"), bi4 = dir.read("ddc2181.bi4");
    fw->BitBtn1Click();
    EXPECT_FALSE(fw->BitBtn1);
    EXPECT_FALSE(fw->BitBtn2);
    ASSERT_TRUE(until([&] { return fw->BitBtn2; }));
    ASSERT_EQ(port->frames.size(), 3u);
    auto framed = [](const char* head, const QByteArray& data) {
        QByteArray f = QByteArray(head, 3) + bytesOf({static_cast<int>(data.size() & 0xFF), static_cast<int>(data.size() >> 8)}) + data;
        const std::uint16_t c = emulatorCrc(f);
        return f + bytesOf({c & 0xFF, c >> 8});
    };
    EXPECT_EQ(port->frames[0].size(), 16383);
    EXPECT_EQ(hex(port->frames[0].left(5)), "22 11 dc f8 3f");
    EXPECT_EQ(port->frames[0], framed("\x22\x11\xDC", bi1.mid(16384)));
    EXPECT_EQ(port->frames[1], framed("\x22\x11\xDC", bi2));
    EXPECT_EQ(port->frames[2].size(), 14359);
    EXPECT_EQ(port->frames[2], framed("\x22\x11\xDC", bi3));
    // The countdown from 25 to 0, then the call for the library.
    QStringList countdown;
    for (int n = 25; n >= 0; --n)
        countdown << QStringLiteral("\u00dcbertragung abgeschlossen. Bitte warten Sie ") + QString::number(n) + QStringLiteral("  Sekunden  ");
    const int at = static_cast<int>(label4.indexOf(countdown.front()));
    ASSERT_GE(at, 0);
    EXPECT_EQ(label4.mid(at, 26), countdown);
    EXPECT_EQ(label4.back(), QStringLiteral("Sie m\u00fcssen jetzt unbedingt die Firmwarebibliothek nachladen") + QString(11, QLatin1Char(' ')));
    EXPECT_FALSE(fw->BitBtn1);

    fw->BitBtn2Click();
    ASSERT_TRUE(until([&] { return !fw->BitBtn2; }));
    ASSERT_EQ(port->frames.size(), 5u);
    EXPECT_EQ(hex(port->frames[3]), "47 22 00 00");
    EXPECT_EQ(port->frames[4].size(), 32766);
    EXPECT_EQ(port->frames[4], framed("\x22\x11\xDF", bi4));
    EXPECT_EQ(fw->Label5, QStringLiteral("\u00dcbertragung abgeschlossen.") + QString(32, QLatin1Char(' ')));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Firmware, TheLibraryCanBeLoadedRightAfterAConversion)
{
    writeHex(baseHex(), libraryHex());
    fw->FormShow();
    fw->fwkonvBtnClick();
    fw->BitBtn2Click();
    EXPECT_TRUE(fw->BitBtn1);   // the load buttons keep their state meanwhile
    ASSERT_TRUE(until([&] { return port->frames.size() == 2 && !fw->BitBtn2; }));
    EXPECT_EQ(port->frames[1].size(), 32766);
}

TEST_F(Firmware, FailuresEndTheStepAndBytesOutsideAReplyAreIgnored)
{
    writeHex(baseHex(), libraryHex());
    fw->FormShow();
    fw->fwkonvBtnClick();
    // Bytes before any frame was sent are no reply.
    port->push(bytesOf({0x01, 0x02, 0x03}));
    // The right CRC bytes in the wrong order: messages 2 and 4, the step ends in part 1.
    port->answer = [](const QByteArray& f) {
        const QByteArray e = crcEcho(f);
        return bytesOf({static_cast<std::uint8_t>(e[1]), static_cast<std::uint8_t>(e[0])});
    };
    fw->BitBtn1Click();
    ASSERT_TRUE(until([&] { return dialogs.messages.size() == 2; }));
    EXPECT_EQ(dialogs.texts(), (QStringList{firmwareMessage(2), firmwareMessage(4)}));
    EXPECT_EQ(port->frames.size(), 1u);
    EXPECT_EQ(fw->Label4, QString(52, QLatin1Char(' ')));
    EXPECT_TRUE(fw->StopAnz);
    EXPECT_FALSE(fw->BitBtn1);   // a failed step leaves the buttons as they were

    // No reply: message 1 after the time-out; a late answer changes nothing.
    dialogs.clear();
    port->answer = nullptr;
    fw->BitBtn2Click();
    ASSERT_TRUE(until([&] { return !dialogs.messages.empty(); }));
    EXPECT_EQ(dialogs.texts(), QStringList{firmwareMessage(1)});
    EXPECT_EQ(fw->Teil, 11);
    EXPECT_FALSE(fw->awaiting());
    port->push(bytesOf({0xAC, 0xCA}));
    spin([] { return false; }, 100);
    EXPECT_EQ(port->frames.size(), 2u);   // no library frame followed
    EXPECT_EQ(fw->Teil, 11);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(Firmware, ThePortsSpeedAndAPortThatCannotBeOpened)
{
    struct Case { int code; std::uint32_t baud; };
    for (const Case c : {Case{7, 9600}, Case{10, 57600}, Case{11, 115200}, Case{3, 600}}) {
        g.Param2 = static_cast<std::uint8_t>(c.code);
        fw->FormShow();
        EXPECT_EQ(baud, c.baud) << c.code;
        EXPECT_EQ(fw->portName(), QStringLiteral("COM1"));
    }
    portOpens = false;
    make();
    fw->FormShow();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Die Schnittstelle COM1 (/dev/fw-test) kann nicht ge\u00f6ffnet werden.\rDas Ger\u00e4t ist belegt"));
    // Conversion works all the same; a download attempt reports the port.
    writeHex(baseHex(), libraryHex());
    fw->fwkonvBtnClick();
    EXPECT_TRUE(fw->BitBtn1);
    dialogs.clear();
    fw->BitBtn1Click();
    EXPECT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Die Schnittstelle COM1")));
}
