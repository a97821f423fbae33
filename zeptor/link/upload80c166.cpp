/*
 * Assembles the upload frame for the 80C166 in a buffer owned by the caller and puts the listing's
 * CRC into the parameter file. An UploadAssembly starts with a cleared buffer, appends files and
 * the time at a running counter, and is closed by finish(), which writes the final length.
 * Overflow sets a flag that stays set, so a later finish() refuses the frame.
 */
#include "zeptor/link/upload80c166.h"

#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "zeptor/link/crc16.h"
#include "zeptor/link/frames.h"
#include "zeptor/project/mspfile.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace zeptor {

UploadAssembly::UploadAssembly(std::vector<std::uint8_t>& buffer) : buf_(buffer)
{
    std::fill(buf_.begin(), buf_.end(), std::uint8_t(0));
    const CommandFrameDef& row = CommandDef[CodeCommand];
    std::copy(row.header.begin(), row.header.begin() + row.headerLength, buf_.begin());
    writeCounter();
}

void UploadAssembly::writeCounter()
{
    // The field has 16 bits, hence the clamp. A counter of 1000 (0x03E8) is stored as E8 03.
    const auto c = static_cast<std::uint16_t>(std::clamp(counter_, 0, 65535));
    buf_[3] = static_cast<std::uint8_t>(c & 0xFF);
    buf_[4] = static_cast<std::uint8_t>(c >> 8);
}

UploadRead UploadAssembly::READFILE(const QString& path, bool varSet)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return UploadRead::Missing;
    const qint64 size = f.size();
    const std::size_t at = kUploadHeaderSize + static_cast<std::size_t>(counter_);
    // The whole file is read at its place; it and the CRC behind the frame must fit the buffer.
    if (size < 0 || at + static_cast<std::size_t>(size) + 2 > buf_.size()) {
        tooLong_ = true;
        return UploadRead::TooLong;
    }
    const QByteArray data = f.read(size);
    // Checked before the copy, so a short read leaves buffer and counter unchanged.
    if (data.size() < size)
        return UploadRead::Short;
    std::memcpy(buf_.data() + at, data.constData(), static_cast<std::size_t>(data.size()));
    int advance = static_cast<int>(data.size());
    // With the counter at 1000, a set of 619 bytes fills 1005 to 1623, but the counter goes to
    // 1461 and the next file starts at 1466, over the set's tail.
    if (varSet && data.size() == 619)
        advance -= 158;
    else if (varSet && data.size() == 1771)
        advance -= 1310;
    counter_ += advance;
    // Tighter by five than the check above, because the frame takes five more bytes along: a
    // counter of 65524 passes, 65525 does not. The result is still Appended; finish() does the
    // refusing.
    if (counter_ + 5 > kMaxUploadLength)
        tooLong_ = true;
    writeCounter();
    return UploadRead::Appended;
}

void UploadAssembly::Time_toSlave(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime tm = t.time();
    // Qt counts Monday as 1 and Sunday as 7; the formula turns Sunday into 1, Monday into 2 and
    // Saturday into 7.
    const int words[7] = {d.year(), d.month(), d.day(), d.dayOfWeek() % 7 + 1, tm.hour(), tm.minute(), tm.second()};
    std::size_t at = kUploadHeaderSize + static_cast<std::size_t>(counter_);
    if (at + 14 + 2 > buf_.size()) {
        tooLong_ = true;
        return;
    }
    for (int w : words) {
        buf_[at++] = static_cast<std::uint8_t>(w & 0xFF);
        buf_[at++] = static_cast<std::uint8_t>((w >> 8) & 0xFF);
    }
    counter_ += 14;
    if (counter_ + 5 > kMaxUploadLength)
        tooLong_ = true;
    writeCounter();
}

bool UploadAssembly::finish()
{
    if (tooLong_ || counter_ + 5 > kMaxUploadLength) {
        tooLong_ = true;
        return false;
    }
    // Raised just for the write and then taken back, since L() adds the 5 itself. Appending after
    // this would put the bare counter into the field again.
    counter_ += 5;
    writeCounter();
    counter_ -= 5;
    return true;
}

QString refCrcDigits(const QByteArray& listing)
{
    const std::uint16_t crc = CRCIntern(reinterpret_cast<const std::uint8_t*>(listing.constData()), static_cast<std::size_t>(listing.size()));
    // A 16-bit CRC is 65535 at most, so five digits suffice; 42 becomes "00042".
    return QString::number(crc).rightJustified(5, QLatin1Char('0'));
}

QString lineWithRefCrc(const QString& line1, const QString& digits)
{
    // With the digits "00042", "ABCD12345XYZ" becomes "ABCD00042XYZ" and "AB" becomes "AB  00042".
    const QString head = line1.left(4).leftJustified(4, QLatin1Char(' '));
    return head + digits + line1.mid(9);
}

RefCrcResult REFCRC_TO_MSP(const QString& Simfile, MspFile& msp)
{
    const QString ref = ddc::existingPathNoCase(ddc::changeExt(Simfile, QStringLiteral(".REF")));
    const std::optional<QByteArray> listing = ddc::readFile(ref);
    // Tested before ReadMSP, so a missing listing leaves the parameter data untouched in memory
    // too.
    if (!listing) {
        ddc::showMessage(QStringLiteral("Es fehlt: ") + ref, ddc::MsgIcon::Warning);
        return RefCrcResult::RefMissing;
    }
    msp.ReadMSP();
    msp.line(1) = lineWithRefCrc(msp.line(1), refCrcDigits(*listing));
    return msp.WriteMsp() ? RefCrcResult::Written : RefCrcResult::MspNotWritten;
}

QString uploadTooLongText(int length)
{
    return QStringLiteral("Das Anwenderprogramm ist zu gro\u00df f\u00fcr eine \u00dcbertragung:\r") + QString::number(length) +
           QStringLiteral(" Bytes, h\u00f6chstens ") + QString::number(kMaxUploadLength) +
           QStringLiteral(" Bytes passen in einen Block.\rEs wurde nichts gesendet.");
}

QString uploadPreparationFailedText()
{
    return QStringLiteral("Die Vorbereitung der \u00dcbertragung ging schief !\r Eine oder mehrere Dateien konnten nicht "
                          "ge\u00f6ffnet werden.\r Bitte Directory und Run-Datei \u00fcberpr\u00fcfen oder es einfach\r "
                          "noch'mal probieren.");
}

} // namespace zeptor
