/*
 * Produces test saves for nine kinds of file by calling the program's own save code and reports
 * how each went. Generation saves build their contents from a number alone, so a second process or
 * a reference folder can reproduce a file and compare it byte for byte. User-style saves go
 * through the code that reports failures and collect the text shown. Both install a capturing
 * dialog object for the length of the call and put the previous one back before returning. A new
 * kind needs a case in each switch and an entry in the list of kinds.
 */
#include "tests/reliability/savekinds.h"

#include "common/datablockfile.h"
#include "common/dialogs.h"
#include "common/inifile.h"
#include "common/picturefile.h"
#include "controls/xyplot/xyplotter.h"
#include "zeptor/editor/sourcetext.h"
#include "zeptor/project/pelk1glb.h"
#include "zeptor/project/projectconfig.h"
#include "zeptor/shell/zeptorshell.h"
#include "zeptor/translator/programtables.h"
#include "zeptor/visualisation/pagecomponents.h"
#include "zeptor/visualisation/sensordata.h"
#include "zeptor/visualisation/varsetfile.h"
#include "zeptor/visualisation/visualis.h"

#include <cmath>

namespace reliability {

namespace {

// Records the last message a save shows through the dialog seam.
class CaptureDialogs : public ddc::DialogSeam {
public:
    // Holds one text only: a second message during the same save replaces the first.
    QString last;
    // Stays empty during generation saves; saveAsTheUserDoes sets it to the target path, as the
    // user's choice of file name.
    QString saveAnswer;
    int message(const ddc::Message& m) override
    {
        last = m.text;
        // Answers at once with the first button, so a save that shows a message does not wait for
        // a user.
        return ddc::firstButton(m.buttons);
    }
    QString openFile(const ddc::FileRequest&) override { return {}; }
    QString saveFile(const ddc::FileRequest&) override { return saveAnswer; }
    QString chooseDirectory(const QString&, const QString&) override { return {}; }
    std::optional<QString> inputText(const ddc::InputRequest&) override { return std::nullopt; }
};

// Every line carries the generation twice, so a file mixed from two saves matches neither. For gen
// 7 the line with i = 12 reads "EING;A2;7.12 ! Generation 7".
QByteArray sourceText(int gen)
{
    QByteArray t;
    for (int i = 0; i < 400; ++i)
        t += "EING;A" + QByteArray::number(i % 10) + ";" + QByteArray::number(gen) + "." + QByteArray::number(i) +
             " ! Generation " + QByteArray::number(gen) + "\r\n";
    return t;
}

/// The memo line of a page saving generation `gen` at a fixed moment.
zeptor::MemoLineModel memoLine(const QString& path, int gen)
{
    zeptor::MemoLineModel m;
    // A fixed clock, because the reference copy is saved later than the file it is compared with;
    // anything taken from the real time would make the two differ.
    m.now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 30, 9)); };
    m.Dateiname = path;
    m.Text = QStringLiteral("Eintrag ") + QString::number(gen);
    return m;
}

/// The protocol header texts of generation `gen`: every text and comment line names it.
zeptor::ProtocolPreparation headerTexts(int gen)
{
    zeptor::ProtocolPreparation p;
    const QString g = QString::number(gen);
    for (std::size_t a = 0; a < 5; ++a)
        for (std::size_t r = 0; r < 5; ++r)
            p.Texte[a][r] = QStringLiteral("Text %1.%2 Generation ").arg(a + 1).arg(r + 1) + g;
    // Five blocks of 40 comment lines, each block closed by a "%%%" line, which gives 205 entries.
    for (int k = 0; k < 5; ++k) {
        for (int l = 0; l < 40; ++l)
            p.Kommentar_Zeilen << QStringLiteral("Kommentar %1 Zeile %2 Generation ").arg(k + 1).arg(l) + g;
        p.Kommentar_Zeilen << QStringLiteral("%%%");
    }
    p.Pruef_Fa = QStringLiteral("Pr\u00fcffirma ") + g;
    p.Pruef_lab = QStringLiteral("Labor ") + g;
    for (int i = 0; i < 25; ++i)
        p.DateiRest << QString::number(gen + i);
    p.readWhole = true;
    return p;
}

} // namespace

const std::vector<SaveKind>& allSaveKinds()
{
    // Built on the first call, so the list is ready even when a test file asks for it during
    // static initialisation. A kind left out here is neither tested nor found by kindFromName.
    static const std::vector<SaveKind> k{SaveKind::Source,  SaveKind::ProjectConfig, SaveKind::IniFile,
                                         SaveKind::VarSet,  SaveKind::Picture,       SaveKind::DataBlock,
                                         SaveKind::Figure,  SaveKind::MemoLine,      SaveKind::HeaderText};
    return k;
}

// These names are both the child process's command line argument and part of the test names, so
// they must be distinct and keep to letters, digits and underscores.
QString kindName(SaveKind k)
{
    switch (k) {
    case SaveKind::Source: return QStringLiteral("source");
    case SaveKind::ProjectConfig: return QStringLiteral("config");
    case SaveKind::IniFile: return QStringLiteral("ini");
    case SaveKind::VarSet: return QStringLiteral("varset");
    case SaveKind::Picture: return QStringLiteral("picture");
    case SaveKind::DataBlock: return QStringLiteral("datablock");
    case SaveKind::Figure: return QStringLiteral("figure");
    case SaveKind::MemoLine: return QStringLiteral("memo");
    case SaveKind::HeaderText: return QStringLiteral("header");
    }
    return {};
}

// Searches the list with kindName, so the two directions cannot drift apart. On an unknown name k
// is left untouched, and a caller that has not initialised it must not read it.
bool kindFromName(const QString& name, SaveKind& k)
{
    for (SaveKind c : allSaveKinds())
        if (kindName(c) == name) {
            k = c;
            return true;
        }
    return false;
}

// Plain concatenation: with "/tmp/w" instead of "/tmp/w/" the source would become
// "/tmp/wANLAGE.DDT". Some saves below receive only Simfile or a folder, not this path, so the
// names here must agree with what the program derives from those.
QString targetPath(SaveKind k, const QString& dir)
{
    switch (k) {
    case SaveKind::Source: return dir + QStringLiteral("ANLAGE.DDT");
    case SaveKind::ProjectConfig: return dir + QStringLiteral("DDC.CFG");
    case SaveKind::IniFile: return dir + QStringLiteral("ZEPTOR.INI");
    case SaveKind::VarSet: return dir + QStringLiteral("ANLAGE.Var");
    case SaveKind::Picture: return dir + QStringLiteral("ANLAGE.B1");
    case SaveKind::DataBlock: return dir + QStringLiteral("ANLAGE.LGS");
    case SaveKind::Figure: return dir + QStringLiteral("KRAFT.str");
    case SaveKind::MemoLine: return dir + QStringLiteral("Notiz.txt");
    case SaveKind::HeaderText: return dir + QStringLiteral("main2.ein");
    }
    return {};
}

QStringList companionNames(SaveKind k)
{
    return k == SaveKind::Source ? QStringList{QStringLiteral("ANLAGE.BAK")} : QStringList{};
}

bool saveGeneration(SaveKind k, const QString& dir, int gen, QString* message)
{
    CaptureDialogs capture;
    // The seam now points to a local object, so every case must leave by break and reach the
    // restoring call below; a return inside the switch would leave a dangling pointer.
    ddc::DialogSeam* before = ddc::setDialogs(&capture);
    QString why;
    bool ok = false;
    switch (k) {
    case SaveKind::Source:
        ok = zeptor::saveSourceFile(targetPath(k, dir), sourceText(gen), &why);
        break;
    case SaveKind::ProjectConfig: {
        zeptor::Pelk1glb g;
        g.Simfile = dir + QStringLiteral("ANLAGE.DDT");
        zeptor::ProjectConfig cfg(g);
        cfg.NEUCfg();
        // Set again after NEUCfg, so that the path is this folder's whatever NEUCfg does to the
        // field. The generation enters through the name on the next line.
        g.Simfile = dir + QStringLiteral("ANLAGE.DDT");
        g.Echtzeitteil_Name = QStringLiteral("RT") + QString::number(gen % 1000000);
        ok = cfg.WriteConfig();
        // WriteConfig hands back no reason, so the text comes from the dialog seam.
        why = capture.last;
        break;
    }
    case SaveKind::IniFile: {
        ddc::IniFile ini(targetPath(k, dir));
        ini.writeString(QStringLiteral("Simulator"), QStringLiteral("Simfile"), QStringLiteral("C:\\DDC\\P") + QString::number(gen) + QStringLiteral(".DDT"));
        // Together with Simfile, 51 values change with each generation, for example File3 =
        // "C:\DDC\G7\F3.DDT" for gen 7.
        for (int i = 0; i < 50; ++i)
            ini.writeString(QStringLiteral("HISTORY"), QStringLiteral("File") + QString::number(i),
                            QStringLiteral("C:\\DDC\\G") + QString::number(gen) + QStringLiteral("\\F") + QString::number(i) + QStringLiteral(".DDT"));
        ok = ini.flush(&why);
        if (!ok)
            why = QStringLiteral("Die Datei \"") + ini.path() + QStringLiteral("\" kann nicht geschrieben werden:\r") + why;
        break;
    }
    case SaveKind::VarSet: {
        zeptor::Pelk1glb g;
        g.Simfile = dir + QStringLiteral("ANLAGE.DDT");
        g.Proz_Typ = 1;
        zeptor::TimeAxis a;
        zeptor::NeuVar(g, a);
        g.Ziff = 0;
        // The text holds the full number, so generations stay distinct although Faktor repeats:
        // gen 60001 gives Faktor 1, as gen 1 does.
        g.YAchsetxt = QStringLiteral("Generation ") + QString::number(gen);
        a.Faktor = gen % 60000;
        ok = zeptor::Save_cfg(g, a, &why);
        break;
    }
    case SaveKind::Picture: {
        QStringList names;
        for (int c = 0; c < 16; ++c)
            names << QStringLiteral("K%1").arg(c);
        // For gen 1234, s = 10 and c = 3 the value is 234 + 5 + 3 = 242. The remainder repeats
        // after 1000 generations, but neighbours, which the kill test has to tell apart, differ.
        const QByteArray text = ddc::formatPicture(names, 1200, [gen](int s, int c) { return (gen % 1000) + s * 0.5 + c; });
        ok = ddc::writePictureFile(targetPath(k, dir), text, &why);
        if (!ok)
            why = QStringLiteral("Die Datei ") + targetPath(k, dir) + QStringLiteral(" kann nicht geschrieben werden.\r") + why;
        break;
    }
    case SaveKind::DataBlock: {
        std::vector<std::int16_t> words(2501);
        // The remainder keeps each word below 30000 and so within 16 bits. For gen 4285 word 4 is
        // 29999 and word 5 starts again at 0.
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = static_cast<std::int16_t>((gen * 7 + static_cast<int>(i)) % 30000);
        ok = ddc::writeDataBlock(targetPath(k, dir), words, &why);
        if (!ok)
            why = QStringLiteral("Die Datei ") + targetPath(k, dir) + QStringLiteral(" kann nicht gespeichert werden:\r") + why;
        break;
    }
    case SaveKind::Figure: {
        xyplot::XYPlotter p;
        p.SetSpeichertiefe(2000);
        // Only x depends on the generation, shifted by 0 to 99: gen 105 gives the same points as
        // gen 5, while neighbouring generations differ.
        for (int i = 0; i < 500; ++i) {
            p.setXWert(std::sin(i * 0.05) * 100.0 + gen % 100);
            p.setYWert(std::cos(i * 0.05) * 1000.0);
            p.NeuerPunkt();
        }
        ok = p.saveFigure(targetPath(k, dir), &why);
        if (!ok)
            why = QStringLiteral("Die Figur kann nicht in ") + targetPath(k, dir) + QStringLiteral(" gespeichert werden.\r") + why;
        break;
    }
    case SaveKind::MemoLine:
        ok = memoLine(targetPath(k, dir), gen).TextSpeichern(&why);
        break;
    case SaveKind::HeaderText:
        ok = headerTexts(gen).write(targetPath(k, dir), &why);
        break;
    }
    ddc::setDialogs(before);
    // On success *message keeps its old value.
    if (!ok && message)
        *message = why;
    return ok;
}

bool saveAsTheUserDoes(SaveKind k, const QString& dir, QString* shown)
{
    CaptureDialogs capture;
    capture.saveAnswer = targetPath(k, dir);
    ddc::DialogSeam* before = ddc::setDialogs(&capture);
    zeptor::Pelk1glb g;
    g.Simfile = dir + QStringLiteral("ANLAGE.DDT");
    g.DDC_Inifile = targetPath(SaveKind::IniFile, dir);
    QString why;
    bool ok = false;
    switch (k) {
    case SaveKind::Source:
        ok = zeptor::saveSourceFile(targetPath(k, dir), sourceText(99999), &why);
        // The function returns its text instead of showing it, so it is copied to where the shown
        // text is picked up at the end.
        capture.last = why;
        break;
    case SaveKind::ProjectConfig: {
        zeptor::ProjectConfig cfg(g);
        cfg.NEUCfg();
        g.Simfile = dir + QStringLiteral("ANLAGE.DDT");
        g.Echtzeitteil_Name = QStringLiteral("NEU");
        ok = cfg.WriteConfig();
        break;
    }
    case SaveKind::IniFile: {
        zeptor::ZeptorShell shell(g);
        ok = shell.writeEnvironmentOptions();
        break;
    }
    case SaveKind::VarSet: {
        zeptor::TimeAxis a;
        zeptor::NeuVar(g, a);
        g.Proz_Typ = 1;
        g.YAchsetxt = QStringLiteral("neu");
        ok = zeptor::Save_cfg(g, a, &why);
        capture.last = why;
        break;
    }
    case SaveKind::Picture:
    case SaveKind::DataBlock: {
        zeptor::TfrmZeptorState main;
        zeptor::TranslatedProgram program;
        zeptor::Visualis v(g, main, program);
        for (auto& w : v.LGBAD)
            w = 4711;
        if (k == SaveKind::Picture) {
            ok = v.SaveGraph(targetPath(k, dir), &why);
            capture.last = why;
        } else {
            // No path and no reason string are passed here, so a failure text can only arrive
            // through the dialog seam.
            ok = v.Save_LGBAD();
        }
        break;
    }
    case SaveKind::Figure: {
        xyplot::XYPlotter p;
        p.SetSpeichertiefe(2000);
        for (int i = 0; i < 1500; ++i) {
            p.setXWert(i);
            p.setYWert(-i);
            p.NeuerPunkt();
        }
        p.sbnSpeichernClick();
        // The click returns no result, so the save counts as successful when no message appeared;
        // any message at all counts as a failure.
        ok = capture.last.isEmpty();
        break;
    }
    case SaveKind::MemoLine: {
        // What the memo line says when its exit cannot save.
        zeptor::MemoLineModel m = memoLine(targetPath(k, dir), 99999);
        ok = m.TextSpeichern(&why);
        if (!ok)
            capture.last = zeptor::cannotWriteFileText(targetPath(k, dir), why);
        break;
    }
    case SaveKind::HeaderText: {
        // OK of the protocol panel on page 1: the file as it is, read whole, written back.
        zeptor::TfrmZeptorState main;
        zeptor::TranslatedProgram program;
        g.CurrentDir = dir;
        zeptor::Visualis v(g, main, program);
        v.tech.ZiffU = 1;
        zeptor::ProtocolPanelLogic panel(v);
        // The panel edits an existing file, so a generation has to be saved in the folder first.
        // If opening fails, ok stays false and the last message is reported.
        if (!panel.open())
            break;
        std::array<QString, 7> edits = panel.edits();
        edits[0] = QStringLiteral("Neue Firma");
        ok = panel.ok(edits);
        break;
    }
    }
    ddc::setDialogs(before);
    // Success clears the text, even if a dialog appeared on the way.
    if (shown)
        *shown = ok ? QString() : capture.last;
    return ok;
}

} // namespace reliability
