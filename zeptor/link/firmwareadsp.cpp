/*
 * Chooses the loader file for an ADSP 2191 controller and decides whether it may be sent, going by
 * path, name and size; the contents of a file are not looked at here.
 */
#include "zeptor/link/firmwareadsp.h"

#include "common/fileio.h"
#include "common/paths.h"

#include <QFileInfo>

namespace zeptor {

QString firmwaretext::bootLoaderQuestion()
{
    return QStringLiteral(
        "Sie haben den Urlader der ADSP 2191 Steuerung ausgew\u00e4hlt !!\rDas Laden dieser Datei ist nur in absoluten Ausnahmen "
        "erforderlich !\rSollte es sich um eine solche handeln, ist eine Vorbereitung der Steuerung erforderlich.\r\r** Taster kurz "
        "dr\u00fccken - die LED verlischt. \r** Nach der \u00dcbertragung des Urladers mu\u00df die LED nach 1 bis 2 sec. blinken.\r\rIm "
        "zweiten Schritt wird die Firmware \u00fcbertragen. \rDazu mu\u00df sich die Datei binfile.ldr im gleichen Verzeichnis befinden.\r"
        "Wenn Sie das tun wollen - OK");
}

QString defaultFirmwareFile(const QString& runFile)
{
    // The isFile test keeps a folder of that name from being offered.
    const QString found = ddc::resolvePathNoCase(ddc::dirOf(runFile), QStringLiteral("FW/binfile.ldr"));
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}

bool isBootLoader(const QString& file)
{
    // Only the name part counts, so the boot loader is recognised in any folder.
    return ddc::fileNameOf(file).compare(QStringLiteral("URLADEN.LDR"), Qt::CaseInsensitive) == 0;
}

QString firmwareFileProblem(const QString& file)
{
    const QFileInfo f(file);
    // An empty name and a folder get the same message as a missing file.
    if (file.isEmpty() || !f.isFile())
        return firmwaretext::kNotFound;
    // 32768 bytes still pass and 32769 do not; encodeAdsp in frames.cpp puts the same ceiling on a
    // buffer.
    if (f.size() <= 0 || f.size() > 32768)
        return QStringLiteral("Die Datei ") + file + QStringLiteral(" hat ") + QString::number(f.size()) +
               QStringLiteral(" Bytes; gesendet werden k\u00f6nnen 1 bis 32768 Bytes.");
    return {};
}

QString firmwareBesideBootLoader(const QString& bootLoader)
{
    return ddc::findFileNoCase(ddc::dirOf(bootLoader), QStringLiteral("binfile.ldr"));
}

} // namespace zeptor
