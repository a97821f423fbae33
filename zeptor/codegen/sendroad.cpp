/*
 * Runs the steps from the menu command to the generated code, stopping at the first that fails.
 * The two halves communicate through the shared globals: begin() marks the run as a controller
 * translation with its error flag raised, and afterTranslation() generates code only if that mark
 * is still set and the flag has been cleared.
 */
#include "zeptor/codegen/sendroad.h"

#include "common/dialogs.h"

namespace zeptor {

QString SendSettingsRoad::notPossibleText()
{
    return QStringLiteral("Master-Slave nicht m\u00f6glich!\rKeine Codeerzeugung (Implementierung) f\u00fcr Zielsystem eingeschaltet.");
}

bool SendSettingsRoad::generationEnabled()
{
    if (g_.CGen_aktiv == 1)
        return true;
    ddc::dialogs().message({notPossibleText(), QString(), ddc::MsgIcon::Warning, ddc::MsgButton::Ok, 0, 0});
    return false;
}

bool SendSettingsRoad::begin()
{
    // Raised before the check, so a refused start also leaves the flag set.
    g_.TransErrFlg = true;
    if (!generationEnabled())
        return false;
    g_.process_flg = MS;
    g_.SIMKey = 'M';
    return true;
}

bool SendSettingsRoad::afterTranslation(TranslationStatus status)
{
    if (status != TranslationStatus::Succeeded || g_.TransErrFlg || g_.SIMKey != 'M')
        return false;
    // Checked again because the setting can change while a dialog drives the translation between
    // the halves.
    if (!generationEnabled())
        return false;
    return cg_.CodeGen() == TCodeGenerator::Result::Generated;
}

bool SendSettingsRoad::run(const std::function<void()>& saveAndMergeLibraries)
{
    if (!begin())
        return false;
    if (saveAndMergeLibraries)
        saveAndMergeLibraries();
    const TranslationStatus status = tr_.run();
    if (status == TranslationStatus::NoRunFile)
        ddc::dialogs().message({Translator::noRunFileText(), QString(), ddc::MsgIcon::Error, ddc::MsgButton::Ok, 0, 0});
    else if (status == TranslationStatus::Failed)
        ddc::dialogs().message({tr_.error().message(), QString(), ddc::MsgIcon::Error, ddc::MsgButton::Ok, 0, tr_.error().helpContext()});
    // After a failure this returns false without a second message.
    return afterTranslation(status);
}

} // namespace zeptor
