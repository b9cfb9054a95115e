#include "platform/QtStateFolder.h"

#include <QSettings>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

void KeepQtStateIn(int Folder) {
    // A descriptor of its own, so that the path names the folder that was checked, whatever is renamed
    // meanwhile; a path under a file is one no file can be made in.
    static int kept = -1;
    if (kept >= 0) {
        close(kept);
    }
    kept = Folder >= 0 ? fcntl(Folder, F_DUPFD_CLOEXEC, 0) : -1;
    const QString path = kept >= 0 ? QStringLiteral("/proc/self/fd/%1").arg(kept) : QStringLiteral("/dev/null");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, path);
    }
}
