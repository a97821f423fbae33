/*
 * Builds the main window's menus, tool buttons and English caption replacements as plain tables,
 * with no widget involved. Small builder functions fill in one row at a time, and the two menu
 * builders push the rows in display order. Rows refer to each other by strings: an entry's parent
 * repeats the name of its menu, and the English targets repeat the names of menu items and tool
 * buttons, so a renamed row has to be renamed there too. The menu and button tables are built on
 * first use and then handed out by const reference.
 */
#include "zeptor/shell/menutable.h"

namespace zeptor {

namespace {

// Fills the fields common to all kinds of row; menu and separator start from it and then set their
// own flags. Names, parents and handlers are converted as Latin-1, so they should stay plain
// ASCII. Captions and hints come in as QString because an umlaut from a UTF-8 source would be
// garbled by that conversion.
MenuItemDef item(const char* name, const char* parent, const QString& caption, const char* handler, int group,
                 const QString& hint = QString())
{
    MenuItemDef d;
    d.name = QString::fromLatin1(name);
    d.parent = QString::fromLatin1(parent);
    d.caption = caption;
    d.handler = QString::fromLatin1(handler);
    d.group = group;
    d.hint = hint;
    return d;
}

// A sub-menu row runs nothing itself, hence the empty handler. isMenu is what tells it from an
// entry such as NurUebersetzen1, whose handler is empty as well.
MenuItemDef menu(const char* name, const char* parent, const QString& caption, int group)
{
    MenuItemDef d = item(name, parent, caption, "", group);
    d.isMenu = true;
    return d;
}

// The visible parameter exists for Trennstrich, which stands above the history entries and starts
// hidden like them.
MenuItemDef separator(const char* name, const char* parent, int group, bool visible = true)
{
    MenuItemDef d = item(name, parent, QString(), "", group);
    d.separator = true;
    d.visible = visible;
    return d;
}

// The order of the calls is the order on screen, and a menu has to be pushed before the rows that
// name it as parent: Projekt1 precedes ProjektSichern1. Rows carry the group number of their
// top-level entry, and several top-level entries may share one, as Run1 and MasterSlave1 share
// group 3.
std::vector<MenuItemDef> buildFull()
{
    std::vector<MenuItemDef> v;
    v.push_back(menu("Datei1", "", QStringLiteral("&Datei"), 0));
    v.push_back(item("Neu1", "Datei1", QStringLiteral("&Neu"), "NewPrimaryChild", 0, QStringLiteral("Eine neue Datei erzeugen")));
    v.push_back(item("Oeffnen1", "Datei1", QStringLiteral("Ö&ffnen"), "OeffnenClick", 0, QStringLiteral("Öffnen Edit-Datei / Ändern Run-Datei")));
    v.push_back(menu("Projekt1", "Datei1", QStringLiteral("&Projekt"), 0));
    v.push_back(item("ProjektSichern1", "Projekt1", QStringLiteral("&Sichern in Datei"), "ProjektSichernClick", 0));
    v.push_back(item("ProjektEinlesen1", "Projekt1", QStringLiteral("&Einlesen aus Datei"), "ProjektEinlesenClick", 0));
    v.push_back(item("Flashschreiben1", "Projekt1", QStringLiteral("Sichern in Steuerung"), "Flashschreiben1Click", 0));
    v.push_back(item("Flashlesen1", "Projekt1", QStringLiteral("Einlesen aus Steuerung"), "Flashlesen1Click", 0));
    v.push_back(separator("Trennstrich", "Datei1", 0, false));
    // Four rows, History1 to History4, share the handler HistoryClick and differ by their tag.
    // They start hidden with a bare number as caption; UpdateHistoryMenu supplies the real
    // captions and visibility for the same positions 1 to 4.
    for (int i = 1; i <= 4; ++i) {
        MenuItemDef h = item("", "Datei1", QString::number(i), "HistoryClick", 0);
        // item takes a char pointer, so the composed name is set afterwards.
        h.name = QStringLiteral("History") + QString::number(i);
        h.tag = i;
        h.visible = false;
        v.push_back(h);
    }
    v.push_back(separator("N3", "Datei1", 0));
    v.push_back(item("Beenden1", "Datei1", QStringLiteral("&Beenden"), "Beenden1Click", 0, QStringLiteral("Zeptor beenden")));
    v.push_back(item("Edit1", "", QStringLiteral("&Edit"), "Edit1Click", 1, QStringLiteral("Datei in den Editor öffnen")));
    v.push_back(item("Lib1", "", QStringLiteral("&Lib"), "Lib1Click", 2, QStringLiteral("Parametrierung v. Bibliotheksfiles")));
    v.push_back(menu("Run1", "", QStringLiteral("&Run"), 3));
    v.push_back(item("File1", "Run1", QStringLiteral("&File"), "File1Click", 3));
    v.push_back(item("Simulation1", "Run1", QStringLiteral("&Simulation"), "Translator1Click", 3));
    v.push_back(menu("MasterSlave1", "", QStringLiteral("&Master-Slave"), 3));
    v.push_back(item("Zustand1", "MasterSlave1", QStringLiteral("M-S Zustand"), "Zustand1Click", 3));
    v.push_back(item("Visualisierung1", "MasterSlave1", QStringLiteral("M-S Visualisierung"), "Visualisierung1Click", 3));
    v.push_back(item("Anwenderprogramm1", "MasterSlave1", QStringLiteral("M-S Einstellungen senden"), "Anwenderprogramm1Click", 3));
    MenuItemDef modem = item("Modemverbindungabbauen1", "MasterSlave1", QStringLiteral("Modemverbindung trennen"),
                             "Modemverbindungabbauen1Click", 3);
    // Starts disabled although it has a handler. The tool button tbnModem runs the same handler
    // and starts disabled too, so both begin in the same state.
    modem.enabled = false;
    v.push_back(modem);
    MenuItemDef nur = item("NurUebersetzen1", "", QStringLiteral("N&ur Übersetzen"), "", 3);
    nur.enabled = false;
    v.push_back(nur);
    v.push_back(item("Reglerentwurf", "", QStringLiteral("&Reg"), "ReglerentwurfClick", 4));
    v.push_back(item("Auswertung", "", QStringLiteral("Protokollgenerator"), "AuswertungClick", 4));
    v.push_back(menu("Optionen1", "", QStringLiteral("&Optionen"), 5));
    v.push_back(item("ProjektOpt", "Optionen1", QStringLiteral("Grundeinstellungen"), "ProjektOptClick", 5,
                     QStringLiteral("Einstellung von Projektoptionen")));
    v.push_back(item("UmgebungOpt", "Optionen1", QStringLiteral("&Umgebung ..."), "UmgebungOptClick", 5,
                     QStringLiteral("globale Einstellungen für Zeptor")));
    v.push_back(item("CfgFileauslesen", "Optionen1", QStringLiteral("cfg-File auslesen"), "CfgFileauslesenClick", 5));
    v.push_back(item("Firmware1", "Optionen1", QStringLiteral("Firmware"), "Firmware1Click", 5));
    v.push_back(item("Flashaktionen", "Optionen1", QStringLiteral("Speicheroperationen"), "FlashaktionenClick", 5));
    v.push_back(menu("Hilfe1", "", QStringLiteral("&Hilfe"), 10));
    v.push_back(item("Inhalt1", "Hilfe1", QStringLiteral("&Inhalt"), "Inhalt1Click", 10));
    v.push_back(item("SucheUebSchlwort", "Hilfe1", QStringLiteral("&Suche über Schlüsselwort"), "SucheUebSchlwortClick", 10));
    v.push_back(item("Info1", "Hilfe1", QStringLiteral("Inf&o ..."), "Info1Click", 10));
    return v;
}

// The shorter menu needs object names of its own, but it reuses the handler names of the full menu
// where the action is the same: NeuNone and Neu1 both run NewPrimaryChild. The exception is
// einlesen1, which has a handler not found in the full menu. There are no history rows and no
// separators here.
std::vector<MenuItemDef> buildReduced()
{
    std::vector<MenuItemDef> v;
    v.push_back(menu("DateiNone", "", QStringLiteral("&Datei"), 0));
    v.push_back(item("NeuNone", "DateiNone", QStringLiteral("&Neu"), "NewPrimaryChild", 0, QStringLiteral("Eine neue Datei erzeugen")));
    v.push_back(item("OeffnenNone", "DateiNone", QStringLiteral("Ö&ffnen"), "OeffnenClick", 0,
                     QStringLiteral("Öffnen Edit-Datei / Ändern Run-Datei")));
    v.push_back(menu("ProjektSubNone", "DateiNone", QStringLiteral("&Projekt"), 0));
    v.push_back(item("einlesen1", "ProjektSubNone", QStringLiteral("einlesen"), "einlesen1Click", 0));
    v.push_back(item("FlashlesenNone", "ProjektSubNone", QStringLiteral("Einlesen aus Steuerung"), "Flashlesen1Click", 0));
    v.push_back(item("BeendenNone", "DateiNone", QStringLiteral("&Beenden"), "Beenden1Click", 0, QStringLiteral("Zeptor beenden")));
    v.push_back(menu("OptionenNone", "", QStringLiteral("Optionen"), 5));
    v.push_back(item("ProjektNone", "OptionenNone", QStringLiteral("Projekt"), "ProjektOptClick", 5));
    v.push_back(menu("HilfeNone", "", QStringLiteral("&Hilfe"), 10));
    v.push_back(item("InhaltNone", "HilfeNone", QStringLiteral("&Inhalt"), "Inhalt1Click", 10));
    v.push_back(item("SucheNone", "HilfeNone", QStringLiteral("&Suche über Schlüsselwort"), "SucheUebSchlwortClick", 10));
    v.push_back(item("InfoNone", "HilfeNone", QStringLiteral("&Info ..."), "Info1Click", 10));
    return v;
}

// The braces fill ToolButtonDef in the order of its fields. The first five are all strings, so
// reordering the struct would still compile and put texts into the wrong fields.
ToolButtonDef button(const char* name, const char* bar, const QString& caption, const QString& hint, const char* handler,
                     bool enabled = true)
{
    return {QString::fromLatin1(name), QString::fromLatin1(bar), caption, hint, QString::fromLatin1(handler), enabled};
}

} // namespace

const std::vector<MenuItemDef>& menuItems(MenuBarKind kind)
{
    // Both tables are built on the first call, whichever kind is asked for, and live until the
    // program ends, so references into them stay valid. Being const, they keep the starting state;
    // an entry later shown, enabled or translated in the window does not change them.
    static const std::vector<MenuItemDef> full = buildFull();
    static const std::vector<MenuItemDef> reduced = buildReduced();
    return kind == MenuBarKind::Full ? full : reduced;
}

const std::vector<ToolButtonDef>& toolButtons()
{
    // The handlers are all ones that the full menu names too, so a handler replaced by name serves
    // the button and the menu item together: tbnSIM and Simulation1 both run Translator1Click.
    static const std::vector<ToolButtonDef> v = {
        button("tbnNeu", "tbrDDC_Main1", QString(), QStringLiteral("Datei Neu"), "NewPrimaryChild"),
        button("tbnOpen", "tbrDDC_Main1", QString(), QStringLiteral("Datei Öffnen"), "OeffnenClick"),
        button("tbnLib", "tbrDDC_Main1", QString(), QStringLiteral("Bibliothek parametrieren"), "Lib1Click"),
        button("tbnSIM", "tbrDDC_Main1", QStringLiteral("SIM"), QStringLiteral("Run Simulation"), "Translator1Click"),
        button("tbnZustand", "tbrDDC_Main1", QString(), QStringLiteral("M-S Zustand"), "Zustand1Click"),
        button("tbnVisualis", "tbrDDC_Main1", QString(), QStringLiteral("M-S Visualisierung"), "Visualisierung1Click"),
        button("tbnAnwenderprog", "tbrDDC_Main1", QString(), QStringLiteral("M-S Einstellungen senden"), "Anwenderprogramm1Click"),
        button("tbnModem", "tbrDDC_Main1", QString(), QStringLiteral("Modemverbindung trennen"), "Modemverbindungabbauen1Click", false),
        button("tbnHilfe", "tbrDDC_Main2", QString(), QStringLiteral("Hilfe"), "Inhalt1Click"),
    };
    return v;
}

std::vector<CaptionTarget> englishCaptionTargets(int line)
{
    auto c = [](const char* n) { return CaptionTarget{QString::fromLatin1(n), CaptionTarget::Caption}; };
    auto h = [](const char* n) { return CaptionTarget{QString::fromLatin1(n), CaptionTarget::Hint}; };
    switch (line) {
    case 1: return {c("Datei1"), c("DateiNone")};
    case 2: return {c("Neu1"), c("NeuNone")};
    case 3: return {c("Oeffnen1"), c("OeffnenNone")};
    // One text goes to four places: the project sub-menu of either menu and the project entry of
    // either options menu, although ProjektOpt has a different German caption from the others.
    case 4: return {c("Projekt1"), c("ProjektSubNone"), c("ProjektNone"), c("ProjektOpt")};
    case 5: return {c("Beenden1"), c("BeendenNone")};
    case 6: return {c("UmgebungOpt")};
    case 7: return {c("CfgFileauslesen")};
    case 8: return {c("Optionen1"), c("OptionenNone")};
    case 9: return {c("Hilfe1")};
    case 10: return {c("Zustand1")};
    case 11: return {c("Visualisierung1")};
    case 12: return {c("Anwenderprogramm1")};
    case 13: return {c("ProjektSichern1")};
    case 14: return {c("ProjektEinlesen1"), c("einlesen1")};
    case 15: return {h("tbnZustand")};
    case 16: return {h("tbnVisualis")};
    case 17: return {h("tbnAnwenderprog")};
    case 18: return {h("tbnLib")};
    case 19: return {h("tbnOpen")};
    case 20: return {c("Inhalt1"), c("InhaltNone")};
    case 21: return {c("SucheUebSchlwort"), c("SucheNone")};
    case 22: return {c("Info1"), c("InfoNone")};
    case 23: return {c("Auswertung")};
    case 24: return {c("Lib1")};
    case 25: return {c("Run1")};
    case 26: return {h("tbnSIM")};
    case 27: return {h("tbnNeu")};
    // The same text becomes the hint of the button and the caption of the menu item.
    case 28: return {h("tbnModem"), c("Modemverbindungabbauen1")};
    case 29: return {h("tbnSIM")};
    case 30: return {c("Flashaktionen")};
    case 31: return {c("Flashschreiben1")};
    case 32: return {c("Flashlesen1"), c("FlashlesenNone")};
    default: return {};
    }
}

std::vector<CaptionChange> englishCaptionChanges(const ddc::CaptionFile& file)
{
    std::vector<CaptionChange> out;
    for (int line = 1; line <= file.count() && line <= 50; ++line)
        for (const CaptionTarget& t : englishCaptionTargets(line))
            out.push_back({t.name, t.field, file.text(line, QString())});
    return out;
}

QString plainCaption(const QString& caption)
{
    return ddc::plainCaption(caption);
}

QString notAvailableText(const QString& caption)
{
    return ddc::notAvailableText(caption);
}

} // namespace zeptor
