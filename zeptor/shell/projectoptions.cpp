#include "zeptor/shell/projectoptions.h"

#include "common/cp1252.h"
#include "common/dialogs.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "zeptor/project/telephonydevices.h"
#include "zeptor/shell/zeptorshell.h"

#include <algorithm>

namespace zeptor {

namespace {

void warn(const QString& text)
{
    ddc::showMessage(text, ddc::MsgIcon::Warning);
}

const QString kI86 = QStringLiteral("I86");

} // namespace

namespace ProjectOptionTexts {

QStringList comPorts()
{
    return {QStringLiteral("COM 1"), QStringLiteral("COM 2"), QStringLiteral("COM 3"), QStringLiteral("COM 4")};
}

QStringList baudRates()
{
    return {QStringLiteral("      600"), QStringLiteral("    1200"), QStringLiteral("    2400"),
            QStringLiteral("    4800"),  QStringLiteral("    9600"), QStringLiteral("  19200"),
            QStringLiteral("  38400"),   QStringLiteral("  57600"),  QStringLiteral("115200")};
}

QStringList fileLengths()
{
    return {QStringLiteral("    32"),  QStringLiteral("    64"),  QStringLiteral("   128"), QStringLiteral("   256"),
            QStringLiteral("   512"),  QStringLiteral("  1024"),  QStringLiteral("  1200")};
}

QStringList languages()
{
    return {QStringLiteral("deutsch"), QStringLiteral("englisch")};
}

QStringList ablaufCaptions()
{
    return {QStringLiteral("Normaler Start ohne Weiterschalten (empfohlen)"), QStringLiteral("Start mit Übergang zur Simulation"),
            QStringLiteral("Master-Slave ohne Programmübertragung"), QStringLiteral("Master-Slave mit Programmübertragung")};
}

} // namespace ProjectOptionTexts

std::optional<QString> zeittaktText(int timeInc)
{
    switch (timeInc) {
    case 100: return QStringLiteral("10");
    case 167: return QStringLiteral(" 6");
    case 200: return QStringLiteral(" 5");
    case 334: return QStringLiteral(" 3");
    case 1000: return QStringLiteral(" 1");
    case 5000: return QStringLiteral(".2");
    case 10000: return QStringLiteral(".1");
    default: return std::nullopt;
    }
}

bool isValidIdent(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!(letter || (i > 0 && digit)))
            return false;
    }
    return true;
}

// --- ProjectOptions ----------------------------------------------------------------------

ProjectOptions::ProjectOptions(ZeptorShell& shell) : shell_(shell) {}

MspFile& ProjectOptions::msp()
{
    return shell_.msp();
}

Pelk1glb& ProjectOptions::globals()
{
    return shell_.g;
}

void ProjectOptions::FormCreate()
{
    Pelk1glb& g = shell_.g;
    const bool c166 = g.Proz_Typ == 0;
    if (c166)
        msp().ReadMSP();
    mspAtOpen_ = msp().MSP_Param;

    caption = ddc::findFileNoCase(g.CurrentDir, QStringLiteral("ddc.cfg")).isEmpty()
                  ? QStringLiteral("Optionen: (Neu) ") + g.CurrentDir
                  : QStringLiteral("Optionen:  ") + g.CurrentDir;

    akt_optionen = shell_.config().toRecord();
    periph_on = std::any_of(akt_optionen.periph.begin(), akt_optionen.periph.end(), [](bool b) { return b; });

    if (akt_optionen.CGen != 0 && akt_optionen.CGen != 1)
        warn(QStringLiteral("Fehler in Variable CGen !"));
    // Without code generation only a PC-based target leaves "Peripherie" enabled.
    peripherieEnabled_ = akt_optionen.CGen != 0 || i86Target();
    const auto& abl = ProjectOptionTexts::kAblaufValues;
    if (std::find(abl.begin(), abl.end(), akt_optionen.abl) == abl.end())
        warn(QStringLiteral("Fehlerhafter Wert für Ablaufsteuerung - Ablauf!"));
    if (akt_optionen.FiLen > 6)
        warn(QStringLiteral("Falscher Wert bei FiLen"));

    targetNames.clear();
    for (const TZielSystType& t : g.ZielSyst)
        targetNames << t.displayName();

    ports = ProjectOptionTexts::comPorts() + dataModemLines();
    if (akt_optionen.MS_Com >= ports.size())
        warn(QStringLiteral("Falscher Wert bei MS_Com"));
    if (akt_optionen.MS_Rate < 3 || akt_optionen.MS_Rate > 11)
        warn(QStringLiteral("Falscher Wert bei MS_Rate"));
    if (akt_optionen.Sprache > 1)
        warn(QStringLiteral("Falscher Wert bei Sprachauswahl"));
}

QString ProjectOptions::baseCycleText() const
{
    return ddc::fromCp1252(akt_optionen.RT_Param) + QStringLiteral(" ms");
}

bool ProjectOptions::i86Target() const
{
    const int i = targetIndex();
    const Pelk1glb& g = shell_.g;
    return i >= 0 && i < g.ZielSystLen() && g.ZielSyst[static_cast<std::size_t>(i)].displayName().contains(kI86);
}

int ProjectOptions::ablaufIndex() const
{
    const auto& abl = ProjectOptionTexts::kAblaufValues;
    const auto it = std::find(abl.begin(), abl.end(), akt_optionen.abl);
    return it == abl.end() ? -1 : static_cast<int>(it - abl.begin());
}

QString ProjectOptions::mspIdentifier() const
{
    return shell_.msp().line(1);
}

QString ProjectOptions::dialOutText() const
{
    return MspFile::dialOutDisplay(shell_.msp().line(2));
}

bool ProjectOptions::dialAllowed() const
{
    return shell_.msp().flag(7, 1);
}

bool ProjectOptions::repeat() const
{
    return shell_.msp().flag(7, 2);
}

void ProjectOptions::targetChosen(int index)
{
    if (index < 0)
        return;
    akt_optionen.bsf = static_cast<std::uint8_t>(index + 1);
    GetZeittakt();
}

void ProjectOptions::GetZeittakt()
{
    const int i = targetIndex();
    const Pelk1glb& g = shell_.g;
    if (i < 0 || i >= g.ZielSystLen())
        return;
    const std::optional<QString> text = zeittaktText(g.ZielSyst[static_cast<std::size_t>(i)].TimeINC);
    if (!text)
        return;
    akt_optionen.RT_Param = ddc::toCp1252(*text);
    msp().line(3) = MspFile::targetBaseCycleLine(*text);
}

void ProjectOptions::setImplementierung(bool on)
{
    akt_optionen.CGen = on ? 1 : 0;
    peripherieEnabled_ = on;
}

bool ProjectOptions::functionEdited(const QString& text)
{
    if (text.trimmed().isEmpty())
        return true;
    long long v = 0;
    if (!ddc::parseInteger(text, v) || v < -32768 || v > 32767) {
        ddc::showMessage(QStringLiteral("Als max Reglerfunktion wird nur eine zweistellige Zahl akzeptiert"), ddc::MsgIcon::Error);
        return false;
    }
    akt_optionen.Mrf = static_cast<std::int16_t>(v);
    return true;
}

ProjectOptions::NameAnswer ProjectOptions::fileNameLeft(const QString& text)
{
    if (isValidIdent(text)) {
        akt_optionen.RT_Name = ddc::toCp1252(text.left(8));
        return NameAnswer::Taken;
    }
    const int b = ddc::dialogs().message(
        {QStringLiteral("Kein Gültiger Dateiname für RT_Filename"), QString(), ddc::MsgIcon::Error, ddc::MsgButton::OkCancel, 0, 0});
    return b == ddc::MsgButton::Cancel ? NameAnswer::PutBack : NameAnswer::Refocus;
}

void ProjectOptions::portChosen(int index)
{
    if (index < 0)
        return;
    akt_optionen.MS_Com = static_cast<std::uint8_t>(index);
    // A telephony line is always a modem connection.
    if (index > 3)
        akt_optionen.Modem_betrieb = 1;
}

void ProjectOptions::setModem(bool on)
{
    akt_optionen.Modem_betrieb = on ? 1 : 0;
    if (!on && akt_optionen.MS_Com > 1)
        akt_optionen.MS_Com = 0;
}

void ProjectOptions::dialOutEdited(const QString& text)
{
    msp().line(2) = MspFile::dialOutLine(text);
}

void ProjectOptions::processorChosen(int index)
{
    if (index < 0)
        return;
    akt_optionen.ProzessorTyp = static_cast<std::uint8_t>(index);
    // The parameter lines belong to the 80C166 type; a project switched to it reads them now, so
    // that what the dialog edits and OK writes are the run file's lines.
    if (index == 0 && !msp().loaded() && !msp().noName()) {
        msp().ReadMSP();
        mspAtOpen_ = msp().MSP_Param;
    }
}

void ProjectOptions::getcommandChosen(int index)
{
    akt_optionen.getco_neu = index == 0;
    akt_optionen.getco_32_bitcfg = index == 1;
}

void ProjectOptions::ablaufChosen(int index)
{
    if (index >= 0 && index < static_cast<int>(ProjectOptionTexts::kAblaufValues.size()))
        akt_optionen.abl = ProjectOptionTexts::kAblaufValues[static_cast<std::size_t>(index)];
}

void ProjectOptions::setMsStart(bool on)
{
    shell_.g.MSSTART = on;
}

void ProjectOptions::setMiniMonitor(bool on)
{
    shell_.g.MSMiniMon = on;
    akt_optionen.Minimon_anzeigen = on ? 1 : 0;
}

ProjectOptions::PeripheryDialog ProjectOptions::btnPeripherieClick()
{
    if (i86Target())
        return PeripheryDialog::PcBoards;
    if (adsp()) {
        ddc::showMessage(
            QStringLiteral("Für das eingestellte Zielsystem (ADSP 2191) kann an dieser Stelle keine Peripherie ausgewählt werden ! "),
            ddc::MsgIcon::Information);
        return PeripheryDialog::None;
    }
    if (!msp().loaded() && !msp().noName()) {
        msp().ReadMSP();
        mspAtOpen_ = msp().MSP_Param;
    }
    return PeripheryDialog::MasterSlave;
}

void ProjectOptions::pcPeripheryOk(const std::array<bool, 6>& boards)
{
    akt_optionen.periph = boards;
    periph_on = std::any_of(boards.begin(), boards.end(), [](bool b) { return b; });
}

bool ProjectOptions::bbnOKBtnClick()
{
    Pelk1glb& g = shell_.g;
    akt_optionen.Minimon_anzeigen = g.MSMiniMon ? 1 : 0;
    if (!shell_.config().writeRecord(akt_optionen, g.CurrentDir))
        return false;
    if (akt_optionen.ProzessorTyp == 0)
        msp().WriteMsp();
    SetGlobalVar();
    return true;
}

void ProjectOptions::cancel()
{
    msp().MSP_Param = mspAtOpen_;
}

void ProjectOptions::SetGlobalVar()
{
    Pelk1glb& g = shell_.g;
    // The configuration's own reader takes the fields; the run file, the edit file and the mini
    // monitor (set at once by its check box) are not the dialog's to change.
    const QString simfile = g.Simfile, workFile = g.WorkFilePath, wworkFile = g.WWorkFilePath;
    const bool miniMon = g.MSMiniMon;
    shell_.config().takeFields(akt_optionen, false, ddc::dirOf(simfile));
    g.Simfile = simfile;
    g.WorkFilePath = workFile;
    g.WWorkFilePath = wworkFile;
    g.MSMiniMon = miniMon;
    g.PrintCurrentGLB.Format = TextFile;
}

// --- PeripherieMS ------------------------------------------------------------------------

PeripherieMS::PeripherieMS(MspFile& msp, QChar decimalSeparator) : msp_(msp), decimal_(decimalSeparator) {}

QStringList PeripherieMS::backupChoices()
{
    return {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("8")};
}

void PeripherieMS::FormCreate()
{
    captions = MspFile::defaultDriverCaptions();
    TextVeraendert = !msp_.readDriverLabels(captions);
    backupIndex = backupChoices().indexOf(msp_.line(10).trimmed());
    table1 = msp_.line(11);
    table2 = msp_.line(12);
    const QString l9 = msp_.line(9);
    runAfterPowerOn = l9 == QLatin1String("1");
    if (l9 != QLatin1String("0") && l9 != QLatin1String("1"))
        ddc::showMessage(QStringLiteral("unmöglicherWert in Anlauf ! 0 oder 1"), ddc::MsgIcon::Warning);
    const std::optional<long double> ms = MspFile::sampleTimeMs(msp_.line(4));
    sampleText = ms ? ddc::FloatToStr(*ms) : QString();
    if (decimal_ != QLatin1Char('.'))
        sampleText.replace(QLatin1Char('.'), decimal_);
    AbtastChanged = false;
}

bool PeripherieMS::driverOn(int tag) const
{
    return tag <= 10 ? msp_.flag(5, tag) : msp_.flag(6, tag - 10);
}

void PeripherieMS::driverClicked(int tag, bool on)
{
    if (tag >= 1 && tag <= 10)
        msp_.setFlag(5, tag, on);
    else if (tag >= 11 && tag <= 20)
        msp_.setFlag(6, tag - 10, on);
}

bool PeripherieMS::renameDriver(int tag)
{
    if (tag < 1 || tag > MspFile::kDrivers)
        return false;
    QString& c = captions[static_cast<std::size_t>(tag - 1)];
    const std::optional<QString> text = ddc::dialogs().inputText({QStringLiteral("Text ändern ..."), QStringLiteral("Neuer Text für ") + c, c});
    if (!text)
        return false;
    // The label file keeps 20 characters a line.
    c = text->left(MspFile::kCaptionLength);
    TextVeraendert = true;
    return true;
}

void PeripherieMS::setRunAfterPowerOn(bool on)
{
    runAfterPowerOn = on;
    msp_.line(9) = on ? QStringLiteral("1") : QStringLiteral("0");
}

void PeripherieMS::backupChosen(int index)
{
    const QStringList c = backupChoices();
    if (index < 0 || index >= c.size())
        return;
    backupIndex = index;
    msp_.line(10) = c[index];
}

std::optional<long double> PeripherieMS::sampleValue() const
{
    QString t = sampleText;
    if (decimal_ != QLatin1Char('.'))
        t.replace(decimal_, QLatin1Char('.'));
    long double v = 0;
    if (!ddc::parseReal(t, v))
        return std::nullopt;
    return v;
}

bool PeripherieMS::keyAccepted(QChar key)
{
    const bool backspace = key == QLatin1Char('\b');
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    const bool e = key == QLatin1Char('E');
    const bool sep = key == decimal_;
    if (!(backspace || digit || e || sep))
        return false;
    if (sep && sampleText.contains(decimal_))
        return false;
    if (!e && !sep && !sampleText.isEmpty())
        AbtastChanged = true;
    return true;
}

void PeripherieMS::stepUp()
{
    if (const std::optional<long double> v = sampleValue(); v && *v >= 0.1L && *v < 100.0L) {
        const long double next = *v + (*v >= 1.0L ? 1.0L : 0.1L);
        sampleText = ddc::FloatToStrF(next, ddc::FloatFormat::General, 15, 0);
    }
    AbtastChanged = true;
    changeRule();
}

void PeripherieMS::stepDown()
{
    if (const std::optional<long double> v = sampleValue(); v && *v > 0.1008L && *v <= 100.0L) {
        const long double next = *v - (*v > 1.0L ? 1.0L : 0.1L);
        sampleText = ddc::FloatToStrF(next, ddc::FloatFormat::General, 15, 0);
    }
    AbtastChanged = true;
    changeRule();
}

void PeripherieMS::changeRule()
{
    if (!AbtastChanged)
        return;
    if (const std::optional<long double> v = sampleValue(); v && *v > 0.099L && *v <= 100.0L) {
        const std::int64_t units = MspFile::sampleTimeUnits(*v);
        sampleText = ddc::FloatToStrF(static_cast<long double>(units) / MspFile::kUnitsPerMs, ddc::FloatFormat::General, 6, 0);
    }
    if (decimal_ != QLatin1Char('.'))
        sampleText.replace(QLatin1Char('.'), decimal_);
    AbtastChanged = false;
}

bool PeripherieMS::FormCloseQuery()
{
    msp_.line(11) = table1;
    msp_.line(12) = table2;
    changeRule();
    const std::optional<long double> v = sampleValue();
    if (!v || *v < 0.1L || *v > 100.0L) {
        ddc::showMessage(QStringLiteral("Abtastzeit nur im Bereich 0.1..100 ms zulässig !"), ddc::MsgIcon::Warning);
        return false;
    }
    msp_.line(4) = MspFile::sampleTimeLine(MspFile::sampleTimeUnits(*v));
    if (TextVeraendert && msp_.writeDriverLabels(captions))
        TextVeraendert = false;
    return true;
}

} // namespace zeptor
