/*
 * Tests TIniFile and the GetPrivateProfileStringA and WritePrivateProfileStringA functions on a
 * POSIX file system. Values round-trip through sections written with CRLF line ends and are looked
 * up without regard to case. Reads are cut to 1023 bytes, and the buffer rules follow how far the
 * buffer goes. A write is refused, leaving everything as it was, wherever the file or its
 * directory cannot be read and rewritten as a regular file. Each test works in the fixture's
 * directory through PathOf, ReadBytes, WriteBytes and Entries. Checks that could hang or crash run
 * in a child process and are judged by its exit status.
 */
#include "platform/IniFiles.h"

#include "platform/Exceptions.h"
#include "platform/AtomicFile.h"
#include "platform/Profile.h"
#include "support/ChildProcess.h"
#include "support/FileFixture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

class IniFileTest : public FileFixture {};

TEST_F(IniFileTest, MissingFileReadsTheDefaultAndCreatesNothing) {
    {
        const TIniFile ini(PathOf("quote.ini"));
        EXPECT_EQ(ini.FileName(), PathOf("quote.ini"));
        EXPECT_EQ(ini.ReadString("TAX", "RATE", "0.05"), "0.05");
        EXPECT_EQ(ini.ReadString("TAX", "RATE", ""), "");
        const TIniFile inMissingDirectory(PathOf("missing/quote.ini"));
        EXPECT_EQ(inMissingDirectory.ReadString("TAX", "RATE", "0.05"), "0.05");
    }
    // Reading never creates the file or the missing directory.
    EXPECT_TRUE(Entries().isEmpty()) << Entries().join(u' ').toStdString();
}

TEST_F(IniFileTest, ReadsWhatItWrote) {
    const std::string path = PathOf("quote.ini");
    TIniFile ini(path);
    // The first write creates the file with the section and key, using CRLF line ends.
    ini.WriteString("TAX", "RATE", "0.08");
    EXPECT_EQ(ReadBytes(path), "[TAX]\r\nRATE=0.08\r\n");
    // The lookup ignores case: "tax" and "rate" find TAX and RATE.
    EXPECT_EQ(ini.ReadString("tax", "rate", "0.05"), "0.08");
    EXPECT_EQ(ini.ReadString("TAX", "NAME", "none"), "none");

    // A new key is appended after the existing ones, while rewriting RATE changes it where it
    // stands. A fresh object reads the value back byte for byte.
    ini.WriteString("TAX", "NAME", "\x8F\xC1\x94\xEF\x90\xC5");
    ini.WriteString("TAX", "RATE", "0.1");
    EXPECT_EQ(ReadBytes(path), "[TAX]\r\nRATE=0.1\r\nNAME=\x8F\xC1\x94\xEF\x90\xC5\r\n");
    EXPECT_EQ(TIniFile(path).ReadString("TAX", "NAME", ""), "\x8F\xC1\x94\xEF\x90\xC5");
}

TEST_F(IniFileTest, ReadsAtMost1023BytesOfAValueOrDefault) {
    std::string value;
    // 2000 bytes cycling through 'a' to 'z'.
    for (int i = 0; i < 2000; ++i) {
        value += static_cast<char>('a' + i % 26);
    }
    const std::string path = PathOf("quote.ini");
    WriteBytes(path, "[TAX]\r\nLONG=" + value + "\r\nEXACT=" + value.substr(0, 1023) + "\r\n");
    const TIniFile ini(path);
    // Values longer than 1023 bytes are cut to 1023, a value of exactly 1023 comes back whole, and
    // a long default is cut the same way.
    EXPECT_EQ(ini.ReadString("TAX", "LONG", ""), value.substr(0, 1023));
    EXPECT_EQ(ini.ReadString("TAX", "EXACT", ""), value.substr(0, 1023));
    EXPECT_EQ(ini.ReadString("TAX", "MISSING", value), value.substr(0, 1023));
}

TEST_F(IniFileTest, GetPrivateProfileStringFillsTheBufferAsFarAsItGoes) {
    const std::string path = PathOf("quote.ini");
    WriteBytes(path, "[TAX]\r\nRATE=0.08\r\n");
    const struct {
        const char* Name;
        const char* Key;
        DWORD Size;
        std::string Expected;
    } cases[] = {
        {"room for all", "RATE", 16, "0.08"},          {"just room for all", "RATE", 5, "0.08"},
        {"one byte short", "RATE", 4, "0.0"},          {"room for the NUL only", "RATE", 1, ""},
        {"default, room for all", "NONE", 16, "dflt"}, {"default, one byte short", "NONE", 4, "dfl"},
    };
    // Size counts the terminating NUL. Size 5 holds "0.08" plus NUL, size 4 gives "0.0", and size
    // 1 gives just the NUL. The return is the count of bytes before the NUL, and the byte after
    // the NUL must keep its '#'.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        char buffer[32];
        std::memset(buffer, '#', sizeof(buffer));
        const DWORD copied = GetPrivateProfileStringA("TAX", c.Key, "dflt", buffer, c.Size, path.c_str());
        EXPECT_EQ(copied, c.Expected.size());
        EXPECT_EQ(std::string(buffer, copied + 1), c.Expected + '\0');
        EXPECT_EQ(buffer[copied + 1], '#') << "wrote past the NUL";
    }

    char untouched = '#';
    // A zero size writes nothing at all and returns 0.
    EXPECT_EQ(GetPrivateProfileStringA("TAX", "RATE", "dflt", &untouched, 0, path.c_str()), 0u);
    EXPECT_EQ(untouched, '#');
    char buffer[8];
    // A null default reads as an empty string.
    EXPECT_EQ(GetPrivateProfileStringA("TAX", "NONE", nullptr, buffer, sizeof(buffer), path.c_str()), 0u);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(IniFileTest, ReadOnlyFileIsRefusedAndLeftAsItWas) {
    const std::string path = PathOf("quote.ini");
    const std::string before = "[TAX]\nRATE=0.05\n";
    // For each read-only mode, the write fails with a message naming the path. Contents and mode
    // stay as they were, and no other file is left in the directory.
    for (const mode_t mode : {0444, 0440, 0400, 0555}) {
        SCOPED_TRACE(mode);
        WriteBytes(path, before);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        TIniFile ini(path);
        EXPECT_EQ(WriteFailure(ini, "0.08"), path + " に書き込めません");
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(ModeOf(path), mode);
        EXPECT_EQ(Entries(), QStringList{QStringLiteral("quote.ini")});
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    }
}

TEST_F(IniFileTest, ReadOnlyOrMissingDirectoryIsRefused) {
    const std::string sub = PathOf("sub");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(sub)));
    const std::string existing = sub + "/quote.ini";
    WriteBytes(existing, "[TAX]\r\nRATE=0.05\r\n");
    ASSERT_EQ(chmod(sub.c_str(), 0555), 0);
    // In a read-only directory, neither rewriting an existing file nor creating a new one is
    // allowed.
    for (const std::string& path : {existing, sub + "/new.ini"}) {
        SCOPED_TRACE(path);
        TIniFile ini(path);
        EXPECT_EQ(WriteFailure(ini, "0.08"), path + " に書き込めません");
    }
    EXPECT_EQ(ReadBytes(existing), "[TAX]\r\nRATE=0.05\r\n");
    // No temporary file is left beside the existing one.
    EXPECT_EQ(QDir(QString::fromStdString(sub)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("quote.ini")});
    ASSERT_EQ(chmod(sub.c_str(), 0755), 0);

    const std::string missing = PathOf("missing/quote.ini");
    TIniFile ini(missing);
    EXPECT_EQ(WriteFailure(ini, "0.08"), missing + " に書き込めません");
    // A missing directory is refused and is not created.
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("sub")});
}

TEST_F(IniFileTest, FileThatCannotBeReadIsNotOverwritten) {
    // A directory where the file should be.
    const std::string path = PathOf("quote.ini");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(path)));
    // A directory at the path makes the write return FALSE and is left in place. Reading it gives
    // the default.
    EXPECT_EQ(WritePrivateProfileStringA("TAX", "RATE", "0.08", path.c_str()), FALSE);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).isDir());
    EXPECT_EQ(TIniFile(path).ReadString("TAX", "RATE", "0.05"), "0.05");

    // A link that leads to itself.
    const std::string loop = PathOf("loop.ini");
    // A link to itself cannot be opened. The write is refused and the link stays a link.
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    EXPECT_EQ(WritePrivateProfileStringA("TAX", "RATE", "0.08", loop.c_str()), FALSE);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(loop)).isSymLink());
}

// Root reads any file, so an ordinary user tries: a file they may write but not read reads as missing
// and is not overwritten.
TEST_F(IniFileTest, AFileTheUserCannotReadIsNeitherReadNorOverwritten) {
    const std::string path = PathOf("quote.ini");
    WriteBytes(path, "[TAX]\r\nRATE=0.08\r\n");
    // A world-writable directory lets the child create files there, and any such file would then
    // show up in Entries.
    ASSERT_EQ(chmod(Dir.path().toLocal8Bit().constData(), 0777), 0);
    // The file is given to Nobody only when the test runs as root. Mode 0200 leaves the owner
    // write but not read access.
    ASSERT_EQ(chown(path.c_str(), geteuid() == 0 ? Nobody : geteuid(), static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(chmod(path.c_str(), 0200), 0);
    // Exit code 3 means the read did not give the default, 4 means the write succeeded, and 0
    // means both behaved.
    const int status = RunInChildAs(Nobody, NoGroup, [&path] {
        if (TIniFile(path).ReadString("TAX", "RATE", "0.05") != "0.05") {
            return 3;
        }
        return WritePrivateProfileStringA("TAX", "RATE", "0.1", path.c_str()) == FALSE ? 0 : 4;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(ReadBytes(path), "[TAX]\r\nRATE=0.08\r\n");
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("quote.ini")});
}

// Only a regular file is settings: anything else reads like a missing file at once, without waiting
// for a writer or reading without end, and is never replaced.
TEST_F(IniFileTest, WhatIsNoRegularFileReadsAsMissingAtOnceAndIsKept) {
    const std::string fifo = PathOf("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string huge = PathOf("huge");
    WriteBytes(huge, "[TAX]\r\nRATE=0.08\r\n");
    // Creates a file one byte over the size limit without writing its contents.
    ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(MaxSettingsFileSize) + 1), 0);
    const std::string directory = PathOf("directory");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(directory)));
    const struct {
        const char* Name;
        std::string Target;
    } cases[] = {
        {"a FIFO", fifo},
        {"/dev/zero", "/dev/zero"},
        {"a directory", directory},
        {"a file over the size limit", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = PathOf("quote.ini");
        // quote.ini becomes a symlink to each target in turn, so the library opens the target
        // through the settings path.
        ASSERT_EQ(symlink(c.Target.c_str(), path.c_str()), 0);
        // A read that waited on the FIFO or kept reading /dev/zero would hang or kill the child,
        // not the test runner. Exit code 2 is a wrong read and 3 an accepted write.
        const int status = RunInChild([&path] {
            if (TIniFile(path).ReadString("TAX", "RATE", "0.05") != "0.05") {
                return 2;
            }
            return WritePrivateProfileStringA("TAX", "RATE", "0.1", path.c_str()) == FALSE ? 0 : 3;
        });
        ASSERT_TRUE(WIFEXITED(status)) << "the child was stopped by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // The link is never replaced by a regular file, and it is removed before the next case
        // creates its own.
        EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).isSymLink());
        ASSERT_EQ(unlink(path.c_str()), 0);
    }
    struct stat status {};
    // The FIFO is still a FIFO and the oversized file keeps its size, so neither target was
    // rewritten.
    ASSERT_EQ(stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    ASSERT_EQ(stat(huge.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, static_cast<off_t>(MaxSettingsFileSize) + 1);
}

TEST_F(IniFileTest, ReadsAndWritesMegabytesOfHostileBytes) {
    // Binary bytes with NULs and no line ends, a long line, Shift-JIS text whose trail bytes are
    // '[', ']', '\' and '|', and no newline after the last line.
    std::string junk(3 << 20, '\0');
    std::mt19937 random(7);
    for (char& byte : junk) {
        byte = static_cast<char>(random() % 256);
        // Newlines are turned into NULs so that the block has no LF line ends.
        if (byte == '\n') {
            byte = '\0';
        }
    }
    const std::string head = junk + "\r\n" + std::string(1 << 20, 'L') +
                             "\r\n[\x83\x5B\x83\x5D]\r\nA=\x83\x5C\x83\x7C\r\n" +
                             "[TAX]\r\nNAME=\x8C\xA9\x90\xCF\r\nRATE=0.05\r\n";
    // The std::string literal keeps the embedded NUL and the bytes after it, which a char pointer
    // would stop at.
    const std::string tail = "\r\n[LAST]\r\nZ=\0\x01\xFF"s;
    const std::string path = PathOf("quote.ini");
    WriteBytes(path, head + tail);

    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("TAX", "RATE", ""), "0.05");
    EXPECT_EQ(ini.ReadString("TAX", "NAME", ""), "\x8C\xA9\x90\xCF");
    // Z is present, but its value starts with NUL, so it reads as empty rather than as the default
    // "x".
    EXPECT_EQ(ini.ReadString("LAST", "Z", "x"), "");
    // Only RATE's value changes. Every other byte stays as it was, including the last line's
    // missing newline.
    ini.WriteString("TAX", "RATE", "0.08");
    const std::string expected = junk + "\r\n" + std::string(1 << 20, 'L') +
                                 "\r\n[\x83\x5B\x83\x5D]\r\nA=\x83\x5C\x83\x7C\r\n" +
                                 "[TAX]\r\nNAME=\x8C\xA9\x90\xCF\r\nRATE=0.08\r\n" + tail;
    EXPECT_TRUE(ReadBytes(path) == expected);

    // With only the block left, no section is found, so the write appends a CRLF and then a new
    // TAX section.
    WriteBytes(path, junk);
    EXPECT_EQ(ini.ReadString("TAX", "RATE", "none"), "none");
    ini.WriteString("TAX", "RATE", "0.08");
    EXPECT_TRUE(ReadBytes(path) == junk + "\r\n[TAX]\r\nRATE=0.08\r\n");
}

} // namespace
