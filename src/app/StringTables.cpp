/*
 * Loads the translation tables from the program's resources and installs them on the application.
 */
#include "StringTables.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace vellumo::StringTables {

void install(QCoreApplication &app)
{
    auto *english = new QTranslator(&app);
    if (english->load(QStringLiteral(":/i18n/vellumo_en.qm")))
        QCoreApplication::installTranslator(english);

    // Qt asks the translator installed last first, hence the order. A match on English is deleted,
    // since that table is already in.
    auto *user = new QTranslator(&app);
    if (user->load(QLocale::system(), QStringLiteral("vellumo"), QStringLiteral("_"), QStringLiteral(":/i18n"))
        && user->language() != QLatin1String("en"))
        QCoreApplication::installTranslator(user);
    else
        delete user;
}

} // namespace vellumo::StringTables
