/*
 * Keeps at most one Qt translator installed through this function and exchanges it on each call.
 */
#include "common/ui/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace ddc {

namespace {

// The application owns the translator; the guarded pointer turns null when that is destroyed, so
// no later call deletes it twice.
QPointer<QTranslator>& installed()
{
    static QPointer<QTranslator> t;
    return t;
}

} // namespace

bool installQtTranslations(UiLanguage language, const QString& folder)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // Removed before the language is looked at: English needs nothing more, and a failed German
    // load leaves no old catalogue behind.
    if (QTranslator* old = installed().data()) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    if (language == UiLanguage::English)
        return true;
    auto* t = new QTranslator(app);
    const QString dir = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    if (!t->load(QStringLiteral("qt_de"), dir)) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed() = t;
    return true;
}

} // namespace ddc
