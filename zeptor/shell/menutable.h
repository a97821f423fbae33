#pragma once
// The main window's two menus, its tool buttons and the English caption lines, as data: the
// widget builds them from here, and the tests read the same tables without a window.
//
// Every item carries the name of the handler it runs ("Translator1Click"); the main window finds
// its actions by that name, and other parts replace a handler by name.

#include "common/captions.h"

#include <QString>

#include <vector>

namespace zeptor {

enum class MenuBarKind { Full, Reduced };   // Hauptmenu, HauptmenuNone

struct MenuItemDef {
    QString name;        // object name, unique over both menus ("Neu1", "NeuNone", "History1")
    QString parent;      // name of the menu it belongs to; empty: the menu bar
    QString caption;     // with "&" accelerator; empty for a separator
    QString hint;
    QString handler;     // handler name; empty: none (sub-menus, separators, disabled items)
    int group = 0;       // menu group (0 Datei, 1 Edit, 2 Lib, 3 Run, 4 Reg/Protokollgenerator, 5 Optionen, 10 Hilfe)
    bool enabled = true;
    bool visible = true;
    bool separator = false;
    int tag = 0;         // history items: 1..4
    bool isMenu = false; // opens a sub-menu
};

struct ToolButtonDef {
    QString name;        // "tbnNeu"
    QString bar;         // "tbrDDC_Main1" or "tbrDDC_Main2"
    QString caption;     // shown text ("SIM"); empty: an icon only
    QString hint;
    QString handler;
    bool enabled = true;
};

/// The items of one menu, parents before their children, in menu order.
const std::vector<MenuItemDef>& menuItems(MenuBarKind kind);
const std::vector<ToolButtonDef>& toolButtons();

/// Where an English caption goes: the caption or the hint of the named item or tool button.
struct CaptionTarget {
    QString name;
    enum Field { Caption, Hint } field = Caption;
};

/// The targets of line n of "DDC_Main.eng" (1..32; other lines have none).
std::vector<CaptionTarget> englishCaptionTargets(int line);

/// One replacement to apply: the object's caption or hint becomes `text`.
struct CaptionChange {
    QString name;
    CaptionTarget::Field field;
    QString text;
};

/// The replacements for a loaded caption file (lines the file does not have keep their German
/// text and give no change). Later lines win over earlier ones for the same target.
std::vector<CaptionChange> englishCaptionChanges(const ddc::CaptionFile& file);

/// The message of an item whose work is not available yet (until its handler is installed).
QString notAvailableText(const QString& caption);
/// The caption without its "&" accelerator marks.
QString plainCaption(const QString& caption);

} // namespace zeptor
