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
#include <sys/xattr.h>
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

// Whether the kernel's fs.protected_symlinks would follow the link at Path, whose status is Link: in a
// sticky folder that others may write, only a link of the follower's own or of the folder's owner, so that
// another user cannot plant a link there for the saver to write through.
bool MayFollow(const std::string& Path, const struct stat& Link) {
    struct stat folder {};
    if (stat(DirectoryOf(Path).c_str(), &folder) != 0) {
        return false;
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || Link.st_uid == geteuid() || Link.st_uid == folder.st_uid;
}

// The file a save at Path replaces or creates: Path itself, or where its links lead, also when they
// lead to no file yet, so that a link stays a link. False for a loop of links, an unreadable one, or one
// the kernel would not follow.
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
        if (length <= 0 || static_cast<std::size_t>(length) >= link.size() || !MayFollow(path, status)) {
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

// A new file beside Name in Folder, with its name in Saving; -1 when none could be made. Created with Mode
// as any new file is, so that the umask and the folder's default permissions apply without being looked up.
int CreateSavingFile(int Folder, const std::string& Name, mode_t Mode, std::string& Saving) {
    std::random_device random;
    std::uniform_int_distribution<std::size_t> letter(0, RandomPartLetters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = Name + std::string(SavingSuffix);
        for (std::size_t i = 0; i < RandomPartLength; ++i) {
            name += RandomPartLetters[letter(random)];
        }
        const int fd = openat(Folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode);
        if (fd >= 0) {
            Saving = std::move(name);
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

// The file a save replaces: its status and its access ACL (empty when it has none).
struct TOldFile {
    struct stat Status {};
    std::string Acl;
};

constexpr const char* AccessAcl = "system.posix_acl_access";

// The access ACL of the file at Path, not through a link; empty when it has none or its file system keeps
// none. False when it cannot be read.
bool ReadAcl(const std::string& Path, std::string& Acl) {
    for (;;) {
        const ssize_t size = lgetxattr(Path.c_str(), AccessAcl, nullptr, 0);
        if (size < 0) {
            Acl.clear();
            return errno == ENODATA || errno == ENOTSUP;
        }
        Acl.resize(static_cast<std::size_t>(size));
        const ssize_t read = lgetxattr(Path.c_str(), AccessAcl, Acl.data(), Acl.size());
        if (read >= 0) {
            Acl.resize(static_cast<std::size_t>(read));
            return true;
        }
        if (errno != ERANGE) { // else it grew meanwhile
            return false;
        }
    }
}

// The replacement takes over the old file's owner, group, permissions and ACL; a saver who may not give it
// those fails rather than take the file over. An ACL the new file inherited from its folder would widen
// what the old file allowed, and goes.
bool TakeOver(int Fd, const TOldFile& Old) {
    struct stat made {};
    if (fstat(Fd, &made) != 0) {
        return false;
    }
    if ((made.st_uid != Old.Status.st_uid || made.st_gid != Old.Status.st_gid) &&
        fchown(Fd, Old.Status.st_uid, Old.Status.st_gid) != 0) {
        return false;
    }
    if (fchmod(Fd, Old.Status.st_mode & 07777) != 0) {
        return false;
    }
    if (!Old.Acl.empty()) {
        return fsetxattr(Fd, AccessAcl, Old.Acl.data(), Old.Acl.size(), 0) == 0;
    }
    return fremovexattr(Fd, AccessAcl) == 0 || errno == ENODATA || errno == ENOTSUP;
}

TFileStamp StampFrom(const struct stat& Status) {
    return {Status.st_dev, Status.st_ino, Status.st_size, Status.st_mtim};
}

// Content in place of Name in Folder: written to a new file beside it, made durable and renamed over it, so
// that whatever happens the file is either the old one or the new one, byte for byte. The new file is
// created with Mode, and takes over Old when given.
bool WriteInPlace(int Folder, const std::string& Name, std::string_view Content, mode_t Mode, const TOldFile* Old,
                  TFileStamp* Stamp) {
    // A file-size limit must fail the write, not kill the program in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
    if (Content.size() > MaxSettingsFileSize) {
        return false;
    }
    std::string savingName;
    const TFd saving(CreateSavingFile(Folder, Name, Mode, savingName));
    if (saving.Get() < 0) {
        return false;
    }
    // Durable before it replaces the old file, so that a power cut cannot leave an empty one. The rename
    // keeps the stamp the file has once written.
    struct stat written {};
    if ((Old && !TakeOver(saving.Get(), *Old)) || !WriteAll(saving.Get(), Content) || fsync(saving.Get()) != 0 ||
        fstat(saving.Get(), &written) != 0 || renameat(Folder, savingName.c_str(), Folder, Name.c_str()) != 0) {
        unlinkat(Folder, savingName.c_str(), 0);
        return false;
    }
    // The rename itself reaches the disk with its directory; some file systems cannot sync a directory,
    // and the new content is in place either way.
    fsync(Folder);
    if (Stamp) {
        *Stamp = StampFrom(written);
    }
    return true;
}

// The whole content of the regular file open at Fd, as ReadRegularFile gives it.
bool ReadOpenedFile(int Fd, AnsiString& Content, TFileStamp* Stamp) {
    struct stat status {};
    if (Fd < 0 || fstat(Fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::size_t>(status.st_size) > MaxSettingsFileSize) {
        return false;
    }
    AnsiString content;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t count = read(Fd, buffer.data(), buffer.size());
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

} // namespace

void RemoveKilledSaves(int Folder, const std::string& Name, bool EvenFresh) {
    DIR* dir = ListFolder(Folder);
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
        struct stat named {};
        if (fstatat(Folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != geteuid() || (named.st_mode & S_IWUSR) == 0 || named.st_nlink != 1 ||
            static_cast<std::size_t>(named.st_size) > MaxSettingsFileSize || (!EvenFresh && !IsOld(named))) {
            continue;
        }
        const TFd file(openat(Folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        struct stat stillNamed {};
        if (file.Get() >= 0 && fstat(file.Get(), &opened) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev && IsOpenNowhereElse(file.Get()) &&
            fstatat(Folder, entry->d_name, &stillNamed, AT_SYMLINK_NOFOLLOW) == 0 &&
            stillNamed.st_ino == opened.st_ino && stillNamed.st_dev == opened.st_dev) {
            unlinkat(Folder, entry->d_name, 0);
        }
    }
    closedir(dir);
}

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
    return ReadOpenedFile(file.Get(), Content, Stamp);
}

bool ReadRegularFileAt(int Folder, const std::string& Name, AnsiString& Content, TFileStamp* Stamp) {
    const TFd file(openat(Folder, Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return ReadOpenedFile(file.Get(), Content, Stamp);
}

bool ReplaceFile(const char* Path, std::string_view Content, TFileStamp* Stamp) {
    std::string target;
    if (Content.size() > MaxSettingsFileSize || !SaveTarget(Path, target)) {
        return false;
    }
    const std::string directory = DirectoryOf(target);
    const std::string name = target.substr(target.rfind('/') + 1);
    if (name.empty() || !IsWritableDirectory(directory)) {
        return false;
    }
    const TFd folder(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    TOldFile old;
    const bool replacing =
        folder.Get() >= 0 && fstatat(folder.Get(), name.c_str(), &old.Status, AT_SYMLINK_NOFOLLOW) == 0;
    // A link put in the file's place since it was looked at is not followed.
    if (folder.Get() < 0 || (!replacing && errno != ENOENT) || (replacing && S_ISLNK(old.Status.st_mode)) ||
        (replacing && !ReadAcl(target, old.Acl))) {
        return false;
    }
    RemoveKilledSaves(folder.Get(), name, false);
    // Only its own user can read the replacement until it has the old file's permissions.
    return WriteInPlace(folder.Get(), name, Content, replacing ? 0600 : 0666, replacing ? &old : nullptr, Stamp);
}

bool ReplaceFileAt(int Folder, const std::string& Name, std::string_view Content, TFileStamp* Stamp) {
    RemoveKilledSaves(Folder, Name, false);
    return WriteInPlace(Folder, Name, Content, 0600, nullptr, Stamp);
}
