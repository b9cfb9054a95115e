#include "platform/AtomicFile.h"

#include "platform/Folders.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <random>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the new content is written under until it is complete: a name only these saves make.
constexpr std::string_view SavingSuffix = ".saving-";
constexpr std::string_view RandomPartLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t RandomPartLength = 6;
// A save takes far less, so a new file untouched for this long is no save under way; a file someone
// just made, of whatever name, is left alone.
constexpr std::chrono::seconds LeftoverAge = std::chrono::hours(1);
// As the kernel counts links followed in one path.
constexpr int MaxLinksFollowed = 40;

class TFd {
public:
    explicit TFd(int Fd = -1) : Fd_(Fd) {}
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() {
        if (Fd_ >= 0) {
            close(Fd_);
        }
    }
    int Get() const { return Fd_; }

private:
    int Fd_;
};

bool WriteAll(int Fd, std::string_view Bytes) {
    while (!Bytes.empty()) {
        const ssize_t written = write(Fd, Bytes.data(), Bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        Bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The file a save at Path replaces or creates: Path itself, or where its links lead, also when they
// lead to no file yet, so that a link stays a link. False for a loop of links or an unreadable one.
bool SaveTarget(const char* Path, std::string& Target) {
    std::string path = Path;
    for (int followed = 0; followed <= MaxLinksFollowed; ++followed) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            Target = path;
            return true;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) {
            return false;
        }
        link.resize(static_cast<std::size_t>(length));
        path = link.front() == '/' ? link : DirectoryOf(path) + "/" + link;
    }
    return false;
}

bool IsOld(const struct stat& Status) {
    const auto modified = std::chrono::system_clock::time_point(std::chrono::seconds(Status.st_mtim.tv_sec));
    return std::chrono::system_clock::now() - modified > LeftoverAge;
}

// Whether the file open at Fd is open nowhere else, which also means that nobody holds a lock on it, as
// locks last only while their holder keeps the file open. The kernel grants a write lease only then. The
// lease goes with Fd; were someone to open the file meanwhile, the signal it sends us is one that is
// ignored unless asked for.
bool IsOpenNowhereElse(int Fd) {
    return fcntl(Fd, F_SETSIG, SIGURG) == 0 && fcntl(Fd, F_SETLEASE, F_WRLCK) == 0;
}

// Removes what killed saves of Name in Directory left behind, and only what is provably that: a regular
// file this user owns and may write, with a save's name and no other, no larger than a save writes,
// untouched for a while, and open nowhere. Without the proof (where the file system grants no leases) a file stays.
void RemoveLeftovers(const std::string& Directory, const std::string& Name) {
    DIR* dir = opendir(Directory.c_str());
    if (!dir) {
        return;
    }
    const std::string prefix = Name + std::string(SavingSuffix);
    while (const dirent* entry = readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (entryName.size() != prefix.size() + RandomPartLength || !entryName.starts_with(prefix) ||
            entryName.substr(prefix.size()).find_first_not_of(RandomPartLetters) != std::string_view::npos) {
            continue;
        }
        const std::string path = Directory + "/" + std::string(entryName);
        struct stat named {};
        if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != geteuid() ||
            (named.st_mode & S_IWUSR) == 0 || named.st_nlink != 1 ||
            static_cast<std::size_t>(named.st_size) > MaxSettingsFileSize || !IsOld(named)) {
            continue;
        }
        const TFd file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        struct stat stillNamed {};
        if (file.Get() >= 0 && fstat(file.Get(), &opened) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev && IsOpenNowhereElse(file.Get()) && lstat(path.c_str(), &stillNamed) == 0 &&
            stillNamed.st_ino == opened.st_ino && stillNamed.st_dev == opened.st_dev) {
            unlink(path.c_str());
        }
    }
    closedir(dir);
}

// A new file beside Target, with its name in Path; -1 when none could be made. Created with Mode as any
// new file is, so that the umask and the folder's default permissions apply without being looked up.
int CreateSavingFile(const std::string& Target, mode_t Mode, std::string& Path) {
    std::random_device random;
    std::uniform_int_distribution<std::size_t> letter(0, RandomPartLetters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = Target + std::string(SavingSuffix);
        for (std::size_t i = 0; i < RandomPartLength; ++i) {
            name += RandomPartLetters[letter(random)];
        }
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode);
        if (fd >= 0) {
            Path = std::move(name);
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

// The replacement takes over the old file's owner, group and permissions; a saver who may not give it
// that owner and group fails rather than take the file over.
bool TakeOver(int Fd, const struct stat& Old) {
    struct stat made {};
    if (fstat(Fd, &made) != 0) {
        return false;
    }
    if ((made.st_uid != Old.st_uid || made.st_gid != Old.st_gid) && fchown(Fd, Old.st_uid, Old.st_gid) != 0) {
        return false;
    }
    return fchmod(Fd, Old.st_mode & 07777) == 0;
}

TFileStamp StampFrom(const struct stat& Status) {
    return {Status.st_dev, Status.st_ino, Status.st_size, Status.st_mtim};
}

} // namespace

bool TFileStamp::operator==(const TFileStamp& Other) const {
    return Device == Other.Device && Inode == Other.Inode && Size == Other.Size &&
           Modified.tv_sec == Other.Modified.tv_sec && Modified.tv_nsec == Other.Modified.tv_nsec;
}

std::optional<TFileStamp> StampOf(const char* Path) {
    struct stat status {};
    if (stat(Path, &status) != 0) {
        return std::nullopt;
    }
    return StampFrom(status);
}

bool ReadRegularFile(const char* Path, AnsiString& Content, TFileStamp* Stamp) {
    const TFd file(open(Path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (file.Get() < 0 || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::size_t>(status.st_size) > MaxSettingsFileSize) {
        return false;
    }
    AnsiString content;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t count = read(file.Get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            break;
        }
        content.append(buffer.data(), static_cast<std::size_t>(count));
        if (content.size() > MaxSettingsFileSize) {
            return false; // it grew while we read
        }
    }
    Content = std::move(content);
    if (Stamp) {
        *Stamp = StampFrom(status);
    }
    return true;
}

bool ReplaceFile(const char* Path, std::string_view Content, TFileStamp* Stamp) {
    // A file-size limit must fail the write, not kill the program in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string target;
    if (Content.size() > MaxSettingsFileSize || !SaveTarget(Path, target)) {
        return false;
    }
    const std::string directory = DirectoryOf(target);
    const std::string name = target.substr(target.rfind('/') + 1);
    if (name.empty() || !IsWritableDirectory(directory)) {
        return false;
    }

    struct stat old {};
    const bool replacing = stat(target.c_str(), &old) == 0;
    if (!replacing && errno != ENOENT) {
        return false;
    }
    RemoveLeftovers(directory, name);
    std::string savingPath;
    // Only its own user can read the replacement until it has the old file's permissions.
    const TFd saving(CreateSavingFile(target, replacing ? 0600 : 0666, savingPath));
    if (saving.Get() < 0) {
        return false;
    }
    // Durable before it replaces the old file, so that a power cut cannot leave an empty one. The rename
    // keeps the stamp the file has once written.
    struct stat written {};
    if ((replacing && !TakeOver(saving.Get(), old)) || !WriteAll(saving.Get(), Content) || fsync(saving.Get()) != 0 ||
        fstat(saving.Get(), &written) != 0 || rename(savingPath.c_str(), target.c_str()) != 0) {
        unlink(savingPath.c_str());
        return false;
    }
    // The rename itself reaches the disk with its directory; some file systems cannot sync a directory,
    // and the new content is in place either way.
    const TFd folder(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0) {
        fsync(folder.Get());
    }
    if (Stamp) {
        *Stamp = StampFrom(written);
    }
    return true;
}
