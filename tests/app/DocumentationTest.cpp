#include "support/ScopedEnvironment.h"
#include "support/SheetFixture.h"

#include "platform/Folders.h"
#include "platform/ModulePath.h"
#include "platform/QtText.h"
#include "tax/TaxSettings.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QShortcut>
#include <QStringList>

#include <set>
#include <vector>

// The help a Japanese user reads, the README's first part and the Japanese manual page, names only
// menu items, keys and files the program has.
namespace {

QString SourceText(const char* relative) {
    QFile file(QStringLiteral(KALNOR_SOURCE_DIR "/") + QString::fromUtf8(relative));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct Help {
    const char* Name;
    QString Text;
};

std::vector<Help> JapaneseHelp() {
    const QString readme = SourceText("README.md");
    // The page as read, its break points standing for the ends of its phrases.
    const QString page = SourceText("packaging/ja/kalnor.1")
                             .replace(QStringLiteral("\\:"), QStringLiteral(" "))
                             .remove(QStringLiteral("\\c\n"));
    return {{"the README's Japanese part", readme.left(readme.indexOf(QStringLiteral("\n## About Kalnor")))},
            {"the Japanese manual page", page}};
}

// A caption as the help writes it: 元に戻す for 元に戻す(&U).
QString Plain(QString caption) {
    return caption.remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
}

QStringList Texts(const QList<QKeySequence>& keys) {
    QStringList texts;
    for (const QKeySequence& key : keys) {
        texts << key.toString(QKeySequence::PortableText);
    }
    return texts;
}

std::vector<QString> Matches(const QString& text, const QString& pattern, int group = 0) {
    std::vector<QString> found;
    for (const QRegularExpressionMatch& match : QRegularExpression(pattern).globalMatch(text)) {
        found.push_back(match.captured(group));
    }
    return found;
}

// State: the main window. Expected: every "メニュー > 項目（キー）" the help names is an item of that menu
// with exactly those shortcuts, and every Ctrl key it names is a shortcut of the window.
TEST_F(SheetTest, TheJapaneseHelpNamesTheMenuItemsAndKeysThereAre) {
    std::set<QString> shortcuts;
    for (const QShortcut* shortcut : Form->SGMain->findChildren<QShortcut*>()) {
        for (const QString& key : Texts(shortcut->keys())) {
            shortcuts.insert(key);
        }
    }
    for (const Help& help : JapaneseHelp()) {
        SCOPED_TRACE(help.Name);
        ASSERT_GT(help.Text.size(), 1000);
        std::size_t items = 0;
        const QRegularExpression named(
            QString::fromUtf8("(ファイル|編集|オプション|ヘルプ) > ([^\\s（、。」]+)(?:（([^）]*)）)?"));
        for (const QRegularExpressionMatch& match : named.globalMatch(help.Text)) {
            ++items;
            const QString menuName = match.captured(1);
            const QString itemName = match.captured(2);
            const QAction* item = nullptr;
            for (const QAction* menu : Form->MnuMain->actions()) {
                if (Plain(menu->text()) == menuName) {
                    for (const QAction* candidate : menu->menu()->actions()) {
                        item = Plain(candidate->text()) == itemName ? candidate : item;
                    }
                }
            }
            if (item == nullptr) {
                ADD_FAILURE() << "no item " << match.captured(0).toStdString();
                continue;
            }
            if (match.hasCaptured(3)) {
                EXPECT_EQ(match.captured(3).toStdString(),
                          Texts(item->shortcuts()).join(QString::fromUtf8("、")).toStdString())
                    << match.captured(0).toStdString();
            }
            for (const QString& key : Texts(item->shortcuts())) {
                shortcuts.insert(key);
            }
        }
        EXPECT_GE(items, 12u);
        for (const QString& key : Matches(help.Text, QStringLiteral("Ctrl\\+(?:Shift\\+)?[A-Z]"))) {
            EXPECT_TRUE(shortcuts.contains(key)) << key.toStdString() << " is no shortcut of the window";
        }
    }
}

// State: an installed copy (its executable in <prefix>/bin beside <prefix>/share/applications/
// kalnor.desktop) with an administrator's settings file. Expected: every file the help names, with its
// ~, $XDG_... and /usr read for this layout, is one the program reads or writes.
TEST(JapaneseHelp, NamesTheFilesTheProgramUses) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = QFile::encodeName(dir.path()).toStdString();
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("usr/share/applications")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("usr/bin")));
    for (const char* file : {"usr/share/applications/kalnor.desktop", "usr/bin/kalnor.ini"}) {
        QFile made(dir.filePath(QString::fromUtf8(file)));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    SetModuleFileNameOverride(root + "/usr/bin/kalnor");
    TScopedEnvironment environment;
    environment.Set("HOME", root + "/home");
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_STATE_HOME"}) {
        environment.Set(name, std::nullopt);
    }
    std::set<std::string> used{GetIniFilePath(), GetIniReadPath(), UserStateDir() + "/kalnor/",
                               SystemConfigDirs().front() + "/kalnor/kalnor.ini"};
    environment.Set("XDG_CONFIG_HOME", root + "/config");
    environment.Set("XDG_STATE_HOME", root + "/state");
    used.insert(GetIniFilePath());
    used.insert(UserStateDir() + "/kalnor/");
    SetModuleFileNameOverride(AnsiString());

    for (const Help& help : JapaneseHelp()) {
        SCOPED_TRACE(help.Name);
        const std::vector<QString> named =
            Matches(help.Text, QStringLiteral("(?:~|\\$XDG_[A-Z_]+|/usr|/etc)/[A-Za-z0-9_./-]+"));
        EXPECT_GE(named.size(), 5u);
        for (QString path : named) {
            const QString written = path;
            path.replace(QRegularExpression(QStringLiteral("^~")), QString::fromStdString(root + "/home"))
                .replace(QStringLiteral("$XDG_CONFIG_HOME"), QString::fromStdString(root + "/config"))
                .replace(QStringLiteral("$XDG_STATE_HOME"), QString::fromStdString(root + "/state"))
                .replace(QRegularExpression(QStringLiteral("^/usr/")), QString::fromStdString(root + "/usr/"));
            EXPECT_TRUE(used.contains(path.toStdString()))
                << written.toStdString() << " (here " << path.toStdString() << ") is no file the program uses";
        }
    }
}

} // namespace
