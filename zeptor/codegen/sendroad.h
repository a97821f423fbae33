#pragma once
// The menu command "M-S Einstellungen senden" up to the point where the link takes over: code
// generation must be switched on for the target, the run file is translated for the controller
// and the code generator writes image, listing and side files. What follows (the translator
// dialog's OK, which starts the program transfer) is the caller's.
//
// A window drives it in two halves around its own translation (the translator dialog steps the
// translator from the event loop):
//     if (road.begin()) { ...save and merge the library windows, translate...;
//                         if (road.afterTranslation(tr.status())) ...OK: transfer... }
// or in one go with run(), which translates without a dialog.

#include "zeptor/project/pelk1glb.h"
#include "zeptor/codegen/codegen.h"
#include "zeptor/translator/translator.h"

#include <QString>

#include <functional>

namespace zeptor {

class SendSettingsRoad {
public:
    SendSettingsRoad(Pelk1glb& globals, Translator& translator, TCodeGenerator& generator)
        : g_(globals), tr_(translator), cg_(generator)
    {
    }

    /// The warning shown when code generation is switched off for the target.
    static QString notPossibleText();

    /// Before the translation: TransErrFlg := true; without code generation (CGen_aktiv not 1) the
    /// warning and false; otherwise process_flg := MS, SIMKey := 'M' and true.
    bool begin();
    /// After the translation: false without a message when it did not succeed (the translator
    /// reported it) or was not made for the controller (begin() not called); the warning when code
    /// generation is off; otherwise the code generator runs (one message when it fails).
    /// True when image, listing and side files are written and the transfer may start.
    bool afterTranslation(TranslationStatus status);
    /// begin(), `saveAndMergeLibraries` (when set), the translation in one go (a translation error
    /// is shown as the error box "Fehler " + text with its help context), afterTranslation().
    bool run(const std::function<void()>& saveAndMergeLibraries = {});

private:
    bool generationEnabled();

    Pelk1glb& g_;
    Translator& tr_;
    TCodeGenerator& cg_;
};

} // namespace zeptor
