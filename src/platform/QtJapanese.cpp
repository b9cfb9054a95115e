/*
 * Installs Qt's Japanese qtbase translations, when they load from Qt's translations folder, for
 * the whole application.
 */
#include "platform/QtJapanese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void SpeakQtInJapanese() {
    // Static, because the installed translator must outlive this call.
    static QTranslator translator;
    if (translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&translator);
    }
}
