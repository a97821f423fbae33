#pragma once
// The language of Qt's own texts: the file, colour and print dialogs and the standard buttons of
// message boxes. The programs' captions are German; Qt's come in English unless its German
// catalogue is installed on the application.

#include <QString>

namespace ddc {

enum class UiLanguage { German, English };

/// Installs Qt's texts for the language on the running application, replacing what an earlier
/// call installed: German loads Qt's catalogue "qt_de" (with the catalogues it names) from Qt's
/// translation folder, or from `folder` when one is given; English keeps Qt's own texts. False
/// when the German catalogue cannot be loaded (Qt's texts then stay English).
bool installQtTranslations(UiLanguage language, const QString& folder = QString());

} // namespace ddc
