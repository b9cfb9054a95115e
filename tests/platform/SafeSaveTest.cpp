#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/IniFiles.h"
#include "platform/Profile.h"
#include "support/ChildProcess.h"
#include "support/FileFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

class SafeSaveTest : public FileFixture {};

// Who saves: the test's own user and, when that is root, an ordinary user too, for whom no permission
// check is passed by right.
struct TSaver {
    const char* Name;
    uid_t User;
    gid_t Group;
};

std::vector<TSaver> Savers() {
    std::vector<TSaver> savers{{"the test's user", geteuid(), getegid()}};
    if (geteuid() == 0) {
        savers.push_back({"an ordinary user", Nobody, NoGroup});
    }
    return savers;
}

// A new folder at Path that the saver owns.
std::string FolderOf(const TSaver& Saver, const std::string& Path) {
    EXPECT_EQ(mkdir(Path.c_str(), 0755), 0) << Path;
    EXPECT_EQ(chown(Path.c_str(), Saver.User, Saver.Group), 0) << Path;
    return Path;
}

// The saver's save of RATE=0.08 into Path: 0 when it succeeds, 1 when it is refused.
int SaveAs(const TSaver& Saver, const std::string& Path) {
    const int status = RunInChildAs(Saver.User, Saver.Group, [&Path] {
        return WritePrivateProfileStringA("TAX", "RATE", "0.08", Path.c_str()) == TRUE ? 0 : 1;
    });
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

enum class THold { Open, Flock, FcntlLock };

// Another process that keeps a file open, under a lock of the kind asked for, until it goes.
class TOtherProcess {
public:
    TOtherProcess(const std::string& Path, THold Hold) {
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        Pid_ = fork();
        if (Pid_ == 0) {
            const int fd = open(Path.c_str(), O_RDWR);
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            const bool held = fd >= 0 && (Hold != THold::Flock || flock(fd, LOCK_EX) == 0) &&
                              (Hold != THold::FcntlLock || fcntl(fd, F_SETLK, &whole) == 0);
            const char answer = held ? 1 : 0;
            if (write(ready[1], &answer, 1) == 1) {
                pause(); // until killed
            }
            _exit(0);
        }
        close(ready[1]);
        char answer = 0;
        Held_ = Pid_ > 0 && read(ready[0], &answer, 1) == 1 && answer == 1;
        close(ready[0]);
    }
    TOtherProcess(const TOtherProcess&) = delete;
    TOtherProcess& operator=(const TOtherProcess&) = delete;
    ~TOtherProcess() {
        if (Pid_ > 0) {
            kill(Pid_, SIGKILL);
            waitpid(Pid_, nullptr, 0);
        }
    }
    bool Held() const { return Held_; }

private:
    pid_t Pid_ = -1;
    bool Held_ = false;
};

TEST_F(SafeSaveTest, SaveKeepsThePermissions) {
    const std::string path = PathOf("quote.ini");
    for (const mode_t mode : {0600, 0640, 0604, 0664, 0751}) {
        SCOPED_TRACE(mode);
        WriteBytes(path, "[TAX]\r\nRATE=0.05\r\n");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        TIniFile ini(path);
        ASSERT_EQ(WriteFailure(ini, "0.08"), "");
        EXPECT_EQ(ModeOf(path), mode);
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(ReadBytes(path), "[TAX]\r\nRATE=0.08\r\n");
    }
}

TEST_F(SafeSaveTest, NewFileGetsTheUsualModeForTheUmask) {
    const mode_t mask = umask(0027);
    const std::string path = PathOf("quote.ini");
    TIniFile ini(path);
    const std::string failure = WriteFailure(ini, "0.08");
    umask(mask);
    ASSERT_EQ(failure, "");
    EXPECT_EQ(ModeOf(path), 0640u);
}

TEST_F(SafeSaveTest, SaveThatFailsMidWayLeavesTheOldFile) {
    const std::string path = PathOf("quote.ini");
    const std::string before = "[TAX]\r\nRATE=0.05\r\n[DATA]\r\n" + std::string(256 << 10, 'd') + "\r\n";
    WriteBytes(path, before);

    // A file size limit makes the save run out of room the way a full disk would; it must not kill the program.
    const int status = RunInChild([&path] {
        const rlimit limit{64 << 10, 64 << 10};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        if (WritePrivateProfileStringA("TAX", "RATE", "0.08", path.c_str()) != FALSE) {
            return 3;
        }
        TIniFile ini(path);
        try {
            ini.WriteString("TAX", "RATE", "0.08");
        } catch (const Exception& failure) {
            return failure.Message() == path + " に書き込めません" ? 0 : 4;
        }
        return 5;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_EQ(TIniFile(path).ReadString("TAX", "RATE", ""), "0.05");
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("quote.ini")});
}

// On a real file system with no room left, for files from a few bytes to nearly 16 KiB: the save fails
// with the usual message and the old file keeps every byte. The small file system is mounted in a
// namespace of the child's own, so it vanishes with the child.
TEST_F(SafeSaveTest, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting a small file system takes root";
    }
    const std::string mountPoint = PathOf("small");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(mountPoint)));
    for (const std::size_t size : {std::size_t{62}, std::size_t{4096}, std::size_t{16383}}) {
        SCOPED_TRACE(size);
        const int status = RunInChild([&mountPoint, size] {
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
                return 2;
            }
            const std::string path = mountPoint + "/kalnor.ini";
            std::string before = "[TAX]\r\nRATE=0.05\r\n;";
            before.resize(size - 2, 'c');
            before += "\r\n";
            FILE* file = std::fopen(path.c_str(), "wb");
            if (!file || std::fwrite(before.data(), 1, before.size(), file) != before.size() || std::fclose(file)) {
                return 3;
            }
            // Everything else the file system holds goes to a filler.
            FILE* filler = std::fopen((mountPoint + "/filler").c_str(), "wb");
            setvbuf(filler, nullptr, _IONBF, 0);
            while (std::fputc('f', filler) != EOF) {
            }
            std::fclose(filler);

            TIniFile ini(path);
            try {
                ini.WriteString("TAX", "RATE", "0.08");
                return 4;
            } catch (const Exception& failure) {
                if (failure.Message() != path + " に書き込めません") {
                    return 5;
                }
            }
            std::string after(before.size() + 1, '\0');
            file = std::fopen(path.c_str(), "rb");
            after.resize(file ? std::fread(after.data(), 1, after.size(), file) : 0);
            if (after != before) {
                return 6;
            }
            return QDir(QString::fromStdString(mountPoint)).entryList(QDir::Files).size() == 2 ? 0 : 7;
        });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no mount, 3: no file, 4: the save passed, 5: another message, "
                                             "6: the old file changed, 7: a leftover";
    }
}

std::string BigSettings(const char* Rate) {
    std::string content = "[TAX]\r\nRATE="s + Rate + "\r\n[DATA]\r\n";
    for (int i = 0; content.size() < (1 << 20); ++i) {
        content += "LINE" + std::to_string(i) + "=" + std::string(100, static_cast<char>('a' + i % 26)) + "\r\n";
    }
    return content;
}

TEST_F(SafeSaveTest, KilledSavesLeaveTheOldOrTheNewFile) {
    const std::string path = PathOf("quote.ini");
    const std::string contents[] = {BigSettings("0.05"), BigSettings("0.08")};
    WriteBytes(path, contents[0]);

    // Kills are spread over a few save times, so that most land while a save is under way.
    const auto saveStart = std::chrono::steady_clock::now();
    ASSERT_EQ(WritePrivateProfileStringA("TAX", "RATE", "0.08", path.c_str()), TRUE);
    ASSERT_EQ(WritePrivateProfileStringA("TAX", "RATE", "0.05", path.c_str()), TRUE);
    const auto saveTime = (std::chrono::steady_clock::now() - saveStart) / 2;
    const auto maxDelay = std::clamp(std::chrono::duration_cast<std::chrono::microseconds>(saveTime * 3),
                                     std::chrono::microseconds(500), std::chrono::microseconds(40000));
    ASSERT_TRUE(ReadBytes(path) == contents[0]);

    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, maxDelay.count());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int seen[2] = {0, 0};
    int leftovers = 0;
    // KALNOR_KILL_ROUNDS asks for a longer run, regardless of time.
    const char* asked = std::getenv("KALNOR_KILL_ROUNDS");
    const int rounds = asked ? std::atoi(asked) : 100;
    for (int round = 0; round < rounds && (asked || round < 10 || std::chrono::steady_clock::now() < deadline);
         ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int saved[2];
        ASSERT_EQ(pipe(saved), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(saved[0]);
            for (int i = 0;; ++i) {
                if (WritePrivateProfileStringA("TAX", "RATE", i % 2 == 0 ? "0.08" : "0.05", path.c_str()) != TRUE) {
                    _exit(1);
                }
                const char done = 1;
                if (write(saved[1], &done, 1) != 1) {
                    _exit(2);
                }
            }
        }
        close(saved[1]);
        // The kill comes after the first save, while a later one runs, however slow the machine.
        pollfd ready{saved[0], POLLIN, 0};
        const bool started = poll(&ready, 1, 20000) == 1 && (ready.revents & POLLIN) != 0;
        if (started) {
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(saved[0]);
        ASSERT_TRUE(started) << "the child made no save";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child's save failed: " << status;

        const std::string now = ReadBytes(path);
        const QStringList entries = Entries();
        leftovers = std::max(leftovers, static_cast<int>(entries.size()) - 1);
        ASSERT_LE(entries.size(), 2) << "leftovers: " << entries.join(QStringLiteral(" ")).toStdString();
        // The next save comes as much later as a restart after a crash would.
        for (const QString& entry : entries) {
            if (entry != QStringLiteral("quote.ini")) {
                Backdate(PathOf(entry.toUtf8().constData()));
            }
        }
        if (now == contents[0]) {
            ++seen[0];
        } else if (now == contents[1]) {
            ++seen[1];
        } else {
            FAIL() << "the file holds " << now.size() << " bytes of neither content";
        }
    }
    std::printf("killed saves left the old content %d and the new content %d times, at most %d leftover\n", seen[0],
                seen[1], leftovers);
}

// Four programs saving different rates at the same moment, where a killed save left a file that each of
// them goes to remove: every save succeeds, the file is always one of the versions whole, no new file is
// left behind, and the killed save's file is gone after the next save at the latest.
TEST_F(SafeSaveTest, FourSavesAtOnceLeaveOneWholeVersion) {
    const std::string path = PathOf("quote.ini");
    const char* rates[] = {"0.08", "0.1", "0.12", "0.15"};
    std::vector<std::string> versions;
    for (const char* rate : rates) {
        versions.push_back(BigSettings(rate));
    }
    std::vector<int> seen(std::size(rates));
    int kept = 0;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        WriteBytes(path, BigSettings("0.05"));
        WriteBytes(PathOf("quote.ini.saving-Killed"), "[TAX]\r\nRA");
        Backdate(PathOf("quote.ini.saving-Killed"));
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> children;
        for (const char* rate : rates) {
            children.push_back(fork());
            ASSERT_GE(children.back(), 0);
            if (children.back() == 0) {
                close(start[1]);
                char go = 0;
                const bool started = read(start[0], &go, 1) == 0; // all leave together when the pipe closes
                _exit(started && WritePrivateProfileStringA("TAX", "RATE", rate, path.c_str()) == TRUE ? 0 : 1);
            }
        }
        close(start[0]);
        close(start[1]);
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        const auto version = std::find(versions.begin(), versions.end(), ReadBytes(path));
        ASSERT_TRUE(version != versions.end()) << "the file holds other bytes";
        ++seen[static_cast<std::size_t>(version - versions.begin())];
        QStringList entries = Entries();
        // Saves that reach the old leftover together each see the other holding it open, and leave it;
        // the next save removes it.
        if (entries.removeAll(QStringLiteral("quote.ini.saving-Killed")) > 0) {
            ++kept;
            ASSERT_EQ(WritePrivateProfileStringA("TAX", "RATE", "0.2", path.c_str()), TRUE);
            ASSERT_EQ(Entries(), QStringList{QStringLiteral("quote.ini")});
        }
        ASSERT_EQ(entries, QStringList{QStringLiteral("quote.ini")}) << "a save left a file of its own";
    }
    std::printf("four saves at once left 0.08 %d, 0.1 %d, 0.12 %d and 0.15 %d times, and the old leftover for the "
                "next save %d times\n",
                seen[0], seen[1], seen[2], seen[3], kept);
}

// What a killed save left is removed by the next save, and nothing else that bears a save's name: not
// a file someone just made, nor one another program has open or locked, nor one of another user, nor
// one a save would not have made.
TEST_F(SafeSaveTest, TheNextSaveRemovesOnlyWhatIsProvablyAKilledSavesFile) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "files of other users take root to make";
    }
    enum class TKind { Leftover, Fresh, Open, Flock, FcntlLock, OtherUsers, ReadOnly, SecondName, Large, Folder, Link };
    const struct {
        const char* Name;
        TKind Kind;
        bool Removed;
    } files[] = {
        {"quote.ini.saving-AbC123", TKind::Leftover, true},
        {"quote.ini.saving-xyz789", TKind::Leftover, true},
        {"quote.ini.saving-notes1", TKind::Fresh, false},
        {"quote.ini.saving-Open01", TKind::Open, false},
        {"quote.ini.saving-Flock1", TKind::Flock, false},
        {"quote.ini.saving-Fcntl1", TKind::FcntlLock, false},
        {"quote.ini.saving-Other1", TKind::OtherUsers, false},
        {"quote.ini.saving-RdOnly", TKind::ReadOnly, false},
        {"quote.ini.saving-Second", TKind::SecondName, false},
        {"quote.ini.saving-Large1", TKind::Large, false},
        {"quote.ini.saving-Folder", TKind::Folder, false},
        {"quote.ini.saving-Link01", TKind::Link, false},
        // names a save does not make
        {"quote.ini.saving-ab_c12", TKind::Leftover, false},
        {"quote.ini.saving-toolong", TKind::Leftover, false},
        {"quote.ini.saving-short", TKind::Leftover, false},
        {"other.ini.saving-AbC123", TKind::Leftover, false},
        {"quote.ini.backup", TKind::Leftover, false},
    };
    for (const TSaver& saver : Savers()) {
        SCOPED_TRACE(saver.Name);
        const std::string folder = FolderOf(saver, PathOf(saver.Name));
        const std::string path = folder + "/quote.ini";
        WriteBytes(path, "[TAX]\r\nRATE=0.05\r\n");
        ASSERT_EQ(chown(path.c_str(), saver.User, saver.Group), 0);
        std::vector<std::unique_ptr<TOtherProcess>> others;
        for (const auto& file : files) {
            const std::string leftover = folder + "/" + file.Name;
            if (file.Kind == TKind::Folder) {
                ASSERT_EQ(mkdir(leftover.c_str(), 0755), 0);
            } else if (file.Kind == TKind::Link) {
                WriteBytes(folder + "/elsewhere", "left");
                ASSERT_EQ(symlink("elsewhere", leftover.c_str()), 0);
            } else {
                WriteBytes(leftover, "left");
            }
            const uid_t owner = file.Kind != TKind::OtherUsers ? saver.User : saver.User == 0 ? Nobody : 0;
            ASSERT_EQ(lchown(leftover.c_str(), owner, saver.Group), 0);
            if (file.Kind == TKind::ReadOnly) {
                ASSERT_EQ(chmod(leftover.c_str(), 0444), 0);
            } else if (file.Kind == TKind::SecondName) {
                ASSERT_EQ(link(leftover.c_str(), (folder + "/second").c_str()), 0);
            } else if (file.Kind == TKind::Large) {
                ASSERT_EQ(truncate(leftover.c_str(), static_cast<off_t>(MaxSettingsFileSize) + 1), 0);
            }
            if (file.Kind != TKind::Fresh) {
                Backdate(leftover);
            }
            for (const auto& [kind, hold] : {std::pair{TKind::Open, THold::Open}, std::pair{TKind::Flock, THold::Flock},
                                             std::pair{TKind::FcntlLock, THold::FcntlLock}}) {
                if (file.Kind == kind) {
                    others.push_back(std::make_unique<TOtherProcess>(leftover, hold));
                    ASSERT_TRUE(others.back()->Held()) << file.Name;
                }
            }
        }

        EXPECT_EQ(SaveAs(saver, path), 0);
        EXPECT_EQ(ReadBytes(path), "[TAX]\r\nRATE=0.08\r\n");
        for (const auto& file : files) {
            struct stat status {};
            EXPECT_EQ(lstat((folder + "/" + file.Name).c_str(), &status) != 0, file.Removed) << file.Name;
        }
    }
}

// The replacement keeps the old file's owner and group: root saving a user's file leaves it the user's,
// who can then save again; an ordinary user who may not give a file its owner and group is refused
// rather than take it over.
TEST_F(SafeSaveTest, ASaveKeepsTheOwnerAndGroupOrIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "files of other users take root to make";
    }
    const TSaver root{"root", 0, 0};
    const TSaver user{"an ordinary user", Nobody, NoGroup};
    const std::string folder = FolderOf(user, PathOf("portable"));
    const struct {
        const char* Name;
        std::vector<TSaver> Savers;
        uid_t Owner;
        gid_t Group;
        bool Saved;
    } cases[] = {
        {"root, then the user, save the user's file", {root, user}, Nobody, NoGroup, true},
        {"the user saves a file of the user in root's group", {user}, Nobody, 0, false},
        {"the user saves root's file in the user's folder", {user}, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = folder + "/quote.ini";
        const std::string before = "[TAX]\r\nRATE=0.05\r\n";
        WriteBytes(path, before);
        ASSERT_EQ(chown(path.c_str(), c.Owner, c.Group), 0);
        ASSERT_EQ(chmod(path.c_str(), 0664), 0);
        for (const TSaver& saver : c.Savers) {
            EXPECT_EQ(SaveAs(saver, path), c.Saved ? 0 : 1) << saver.Name;
        }
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, c.Owner);
        EXPECT_EQ(status.st_gid, c.Group);
        EXPECT_EQ(status.st_mode & 07777, 0664u);
        EXPECT_EQ(ReadBytes(path), c.Saved ? "[TAX]\r\nRATE=0.08\r\n" : before);
        EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("quote.ini")});
        ASSERT_EQ(unlink(path.c_str()), 0);
    }
}

// The umask the process-wide setting every thread creates files with: a save must not change it even
// for a moment, or a file another thread makes meanwhile gets permissions nobody asked for.
TEST_F(SafeSaveTest, NoOtherThreadSeesTheUmaskChangeDuringASave) {
    const auto umaskNow = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("Umask:")) {
                return std::stoi(line.substr(6), nullptr, 8);
            }
        }
        return -1;
    };
    const int mask = umaskNow();
    ASSERT_GE(mask, 0);
    std::atomic<bool> saving = true;
    std::atomic<long> looks = 0;
    std::atomic<long> changed = 0;
    std::thread watcher([&] {
        while (saving) {
            changed += umaskNow() != mask;
            ++looks;
        }
    });
    const std::string path = PathOf("quote.ini");
    for (int i = 0; i < 2000; ++i) {
        if (i % 2 == 0) {
            unlink(path.c_str()); // every other save makes a new file
        }
        if (WritePrivateProfileStringA("TAX", "RATE", i % 2 ? "0.08" : "0.05", path.c_str()) != TRUE) {
            ADD_FAILURE() << "save " << i << " failed";
            break;
        }
    }
    saving = false;
    watcher.join();
    EXPECT_EQ(changed, 0) << "of " << looks << " looks at the umask";
    EXPECT_EQ(static_cast<int>(ModeOf(path)), 0666 & ~mask);
}

// A link stays a link also when the file it names is not there yet: the save makes that file, where a
// folder for it exists.
TEST_F(SafeSaveTest, ADanglingLinkStaysALinkAndTheSaveMakesItsFile) {
    const struct {
        const char* Name;
        std::vector<std::pair<const char*, const char*>> Links; // name, what it leads to
        const char* Made;                                       // nullptr when the save is refused
    } cases[] = {
        {"a link to a file by its full path", {{"quote.ini", "@/real.ini"}}, "real.ini"},
        {"a link relative to its folder", {{"quote.ini", "sub/real.ini"}}, "sub/real.ini"},
        {"a chain of links", {{"quote.ini", "middle.ini"}, {"middle.ini", "sub/real.ini"}}, "sub/real.ini"},
        {"a link into a folder that is missing", {{"quote.ini", "missing/real.ini"}}, nullptr},
        {"a link to itself", {{"quote.ini", "quote.ini"}}, nullptr},
    };
    for (const TSaver& saver : Savers()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(saver.Name) + ", " + c.Name);
            const std::string folder = FolderOf(saver, PathOf("links"));
            ASSERT_TRUE(QDir(QString::fromStdString(folder)).mkdir(QStringLiteral("sub")));
            ASSERT_EQ(chown((folder + "/sub").c_str(), saver.User, saver.Group), 0);
            for (const auto& [name, target] : c.Links) {
                const std::string to = target[0] == '@' ? folder + (target + 1) : std::string(target);
                ASSERT_EQ(symlink(to.c_str(), (folder + "/" + name).c_str()), 0);
            }
            EXPECT_EQ(SaveAs(saver, folder + "/quote.ini"), c.Made ? 0 : 1);
            EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "/quote.ini")).isSymLink());
            if (c.Made) {
                const std::string made = folder + "/" + c.Made;
                EXPECT_EQ(ReadBytes(made), "[TAX]\r\nRATE=0.08\r\n");
                struct stat status {};
                ASSERT_EQ(stat(made.c_str(), &status), 0);
                EXPECT_EQ(status.st_uid, saver.User);
            }
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/missing")));
            const QStringList inSub = QDir(QString::fromStdString(folder + "/sub")).entryList(QDir::Files);
            EXPECT_LE(inSub.size(), 1) << inSub.join(u' ').toStdString();
            ASSERT_TRUE(QDir(QString::fromStdString(folder)).removeRecursively());
        }
    }
}

// Root passes every permission check, yet a folder no one may write is meant to stay as it is, also
// when the settings file is a link into it.
TEST_F(SafeSaveTest, NoSaveWritesIntoAFolderNoOneMayWrite) {
    for (const TSaver& saver : Savers()) {
        SCOPED_TRACE(saver.Name);
        const std::string folder = FolderOf(saver, PathOf(saver.Name));
        const std::string closed = folder + "/closed";
        ASSERT_EQ(mkdir(closed.c_str(), 0755), 0);
        const std::string target = closed + "/real.ini";
        WriteBytes(target, "[TAX]\r\nRATE=0.05\r\n");
        ASSERT_EQ(chown(target.c_str(), saver.User, saver.Group), 0);
        ASSERT_EQ(chown(closed.c_str(), saver.User, saver.Group), 0);
        ASSERT_EQ(chmod(closed.c_str(), 0555), 0);
        ASSERT_EQ(symlink(target.c_str(), (folder + "/quote.ini").c_str()), 0);
        ASSERT_EQ(symlink((closed + "/new.ini").c_str(), (folder + "/new.ini").c_str()), 0);

        EXPECT_EQ(SaveAs(saver, folder + "/quote.ini"), 1);
        EXPECT_EQ(SaveAs(saver, folder + "/new.ini"), 1);
        EXPECT_EQ(SaveAs(saver, target), 1);
        EXPECT_EQ(ReadBytes(target), "[TAX]\r\nRATE=0.05\r\n");
        EXPECT_EQ(QDir(QString::fromStdString(closed)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("real.ini")});
        ASSERT_EQ(chmod(closed.c_str(), 0755), 0);
    }
}

// In a sticky folder that others may write, such as /tmp, a link is followed only when the kernel would
// follow it (fs.protected_symlinks): when it is the saver's own or the folder owner's. Another user's link
// there makes the save fail, changing nothing, whether it leads to a file or to none yet.
TEST_F(SafeSaveTest, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "links of other users take root to make";
    }
    enum TWho { Saver, Attacker };
    const struct {
        const char* Name;
        mode_t FolderMode;
        TWho FolderOwner;
        TWho LinkOwner;
        bool Followed;
    } cases[] = {
        {"another user's link in a sticky shared folder", 01777, Saver, Attacker, false},
        {"the saver's own link there", 01777, Saver, Saver, true},
        {"the folder owner's link there", 01777, Attacker, Attacker, true},
        {"another user's link in a shared folder that is not sticky", 0777, Saver, Attacker, true},
        {"another user's link in a sticky folder only its group may write", 01775, Saver, Attacker, true},
    };
    for (const TSaver& saver : Savers()) {
        // Root is attacked by an ordinary user, an ordinary user by another one.
        const uid_t attacker = saver.User == 0 ? Nobody : 1;
        for (const auto& c : cases) {
            for (const bool dangling : {false, true}) {
                SCOPED_TRACE(std::string(saver.Name) + ", " + c.Name + (dangling ? ", to no file" : ", to a file"));
                const std::string shared = PathOf("shared");
                ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
                ASSERT_EQ(chown(shared.c_str(), c.FolderOwner == Saver ? saver.User : attacker, 0), 0);
                ASSERT_EQ(chmod(shared.c_str(), c.FolderMode), 0);
                const std::string target = FolderOf(saver, PathOf("private")) + "/quote.ini";
                const std::string before = "[TAX]\r\nRATE=0.05\r\n";
                if (!dangling) {
                    WriteBytes(target, before);
                    ASSERT_EQ(chown(target.c_str(), saver.User, saver.Group), 0);
                    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
                }
                const std::string link = shared + "/quote.ini";
                ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
                ASSERT_EQ(lchown(link.c_str(), c.LinkOwner == Saver ? saver.User : attacker, 0), 0);

                EXPECT_EQ(SaveAs(saver, link), c.Followed ? 0 : 1);
                EXPECT_TRUE(QFileInfo(QString::fromStdString(link)).isSymLink());
                if (c.Followed) {
                    EXPECT_EQ(ReadBytes(target), "[TAX]\r\nRATE=0.08\r\n");
                } else if (dangling) {
                    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(target)));
                } else {
                    EXPECT_EQ(ReadBytes(target), before);
                    EXPECT_EQ(ModeOf(target), 0600u);
                }
                EXPECT_EQ(QDir(QString::fromStdString(shared))
                              .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                          QStringList{QStringLiteral("quote.ini")});
                ASSERT_TRUE(QDir(QString::fromStdString(shared)).removeRecursively());
                ASSERT_TRUE(QDir(QString::fromStdString(PathOf("private"))).removeRecursively());
            }
        }
    }
}

// A file with named entries in its ACL keeps them, and its group permissions, through a save; a file
// without one gets none from its folder's default ACL. As getfacl shows them.
TEST_F(SafeSaveTest, ASaveKeepsTheFilesAclAsItWas) {
    const auto run = [](const std::string& Command) {
        std::string output;
        FILE* pipe = popen(Command.c_str(), "r");
        EXPECT_NE(pipe, nullptr) << Command;
        if (!pipe) {
            return output;
        }
        std::array<char, 4096> buffer{};
        while (const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
            output.append(buffer.data(), count);
        }
        EXPECT_EQ(pclose(pipe), 0) << Command;
        return output;
    };
    const std::string path = PathOf("quote.ini");
    const struct {
        const char* Name;
        std::string Setup;
    } cases[] = {
        {"a named user and a narrow group", "setfacl -m u:nobody:rw,g::r '" + path + "'"},
        {"a named group and a mask", "setfacl -m g:nogroup:rw,m::r '" + path + "'"},
        {"no ACL in a folder with a default one", "setfacl -d -m u:nobody:rwx '" + PathOf("") + "'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(path, "[TAX]\r\nRATE=0.05\r\n");
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
        run(c.Setup);
        const std::string before = run("getfacl -p '" + path + "'");
        ASSERT_TRUE(WritePrivateProfileStringA("TAX", "RATE", "0.08", path.c_str()));
        EXPECT_EQ(ReadBytes(path), "[TAX]\r\nRATE=0.08\r\n");
        EXPECT_EQ(run("getfacl -p '" + path + "'"), before);
        run("setfacl -b -k '" + PathOf("") + "'");
        ASSERT_EQ(unlink(path.c_str()), 0);
    }
}

} // namespace
