#include "platform/Folders.h"

#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

AnsiString Native(const QString& Path) {
    return QFile::encodeName(Path).toStdString();
}

} // namespace

bool IsWritableDirectory(const AnsiString& Path) {
    struct stat status {};
    return stat(Path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && access(Path.c_str(), W_OK | X_OK) == 0;
}

bool FileExists(const AnsiString& Path) {
    struct stat status {};
    return lstat(Path.c_str(), &status) == 0;
}

bool ForceDirectories(const AnsiString& Path) {
    struct stat status {};
    if (stat(Path.c_str(), &status) == 0) {
        return S_ISDIR(status.st_mode);
    }
    const std::size_t slash = Path.find_last_of('/', Path.find_last_not_of('/'));
    if (slash != AnsiString::npos && slash > 0 && !ForceDirectories(Path.substr(0, slash))) {
        return false;
    }
    return mkdir(Path.c_str(), 0700) == 0 || errno == EEXIST;
}

AnsiString UserConfigDir() {
    return Native(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

std::vector<AnsiString> SystemConfigDirs() {
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    dirs.removeAll(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    std::vector<AnsiString> result;
    for (const QString& dir : dirs) {
        result.push_back(Native(dir));
    }
    return result;
}
