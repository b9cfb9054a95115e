#include "platform/Forms.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char* argv[]) {
    // Headless unless a display is asked for explicitly.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Whatever a test keeps in the user's or the system's configuration folders, or in the user's state
    // folder, stays in the run's own.
    const QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", QFile::encodeName(config.filePath(QStringLiteral("home"))).constData(), 1);
    setenv("XDG_CONFIG_DIRS", QFile::encodeName(config.filePath(QStringLiteral("etc"))).constData(), 1);
    setenv("XDG_STATE_HOME", QFile::encodeName(config.filePath(QStringLiteral("state"))).constData(), 1);
    TApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
