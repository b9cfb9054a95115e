/*
 * Gives each test a fresh temporary folder that every user may enter. It also provides static
 * helpers that write, read, stat and backdate files, and one that catches the message of a failing
 * settings write.
 */
#include "support/FileFixture.h"

#include "platform/Exceptions.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

void FileFixture::SetUp() {
    ASSERT_TRUE(Dir.isValid());
    // Open to the ordinary users some tests save as; what they may do inside is up to each test.
    ASSERT_EQ(chmod(QFile::encodeName(Dir.path()).constData(), 0755), 0);
}

std::string FileFixture::PathOf(const char* Name) const {
    return Dir.filePath(QString::fromUtf8(Name)).toStdString();
}

QStringList FileFixture::Entries() const {
    // System also lists special files and dangling symlinks. Hidden entries are not asked for, so
    // dot files are left out.
    return QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
}

void FileFixture::WriteBytes(const std::string& Path, const std::string& Bytes) {
    QFile file(QString::fromStdString(Path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << Path;
    ASSERT_EQ(file.write(Bytes.data(), static_cast<qint64>(Bytes.size())), static_cast<qint64>(Bytes.size()));
}

std::string FileFixture::ReadBytes(const std::string& Path) {
    QFile file(QString::fromStdString(Path));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << Path << " cannot be read";
        return {};
    }
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

mode_t FileFixture::ModeOf(const std::string& Path) {
    struct stat status {};
    EXPECT_EQ(stat(Path.c_str(), &status), 0) << Path;
    // Keeps the permission bits together with setuid, setgid and sticky and drops the file-type
    // bits, so a result compares directly against octal modes such as 0600.
    return status.st_mode & 07777;
}

void FileFixture::Backdate(const std::string& Path) {
    // times[0] is the access time and is left unchanged. times[1] is the modification time and is
    // set to now minus 7200 seconds.
    timespec times[2] = {{0, UTIME_OMIT}, {}};
    clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec -= 2 * 60 * 60;
    // AT_SYMLINK_NOFOLLOW retimes a symlink itself rather than its target.
    ASSERT_EQ(utimensat(AT_FDCWD, Path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << Path;
}

std::string FileFixture::WriteFailure(TIniFile& Ini, const AnsiString& Value) {
    try {
        Ini.WriteString("TAX", "RATE", Value);
    } catch (const Exception& failure) {
        // Only the platform Exception is caught; any other exception escapes into the test.
        return failure.Message();
    }
    return {};
}
