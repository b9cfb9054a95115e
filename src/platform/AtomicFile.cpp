#include "platform/AtomicFile.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the new content is written under until it is complete: a name only these saves make.
constexpr std::string_view SavingSuffix = ".saving-";
constexpr std::size_t RandomPartLength = 6; // mkostemp's XXXXXX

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

bool LockExclusive(int Fd, int Flags) {
    int result = 0;
    do {
        result = flock(Fd, LOCK_EX | Flags);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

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

// A save holds the lock on its new file until it is renamed, so a new file nobody holds is what a killed
// save left behind. The name is checked to be still the file that was locked before it goes.
void RemoveLeftovers(const std::string& Directory, const std::string& Name) {
    DIR* dir = opendir(Directory.c_str());
    if (!dir) {
        return;
    }
    const std::string prefix = Name + std::string(SavingSuffix);
    while (const dirent* entry = readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (entryName.size() != prefix.size() + RandomPartLength || !entryName.starts_with(prefix)) {
            continue;
        }
        const std::string path = Directory + "/" + std::string(entryName);
        const TFd file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat locked {};
        struct stat named {};
        if (file.Get() >= 0 && fstat(file.Get(), &locked) == 0 && S_ISREG(locked.st_mode) &&
            LockExclusive(file.Get(), LOCK_NB) && lstat(path.c_str(), &named) == 0 && named.st_ino == locked.st_ino &&
            named.st_dev == locked.st_dev) {
            unlink(path.c_str());
        }
    }
    closedir(dir);
}

// A new file beside Target, locked, with its name in Path; -1 when none could be made. Another save may take the new
// file for a leftover in the moment between its creation and the lock: then it is gone, and we try again.
int CreateLockedFile(const std::string& Target, std::string& Path) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string name = Target + std::string(SavingSuffix) + std::string(RandomPartLength, 'X');
        const int fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            return -1;
        }
        struct stat status {};
        if (LockExclusive(fd, 0) && fstat(fd, &status) == 0 && status.st_nlink > 0) {
            Path = name;
            return fd;
        }
        close(fd);
    }
    return -1;
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool ReadRegularFile(const char* Path, AnsiString& Content) {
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
    return true;
}

bool ReplaceFile(const char* Path, std::string_view Content) {
    // A file-size limit must fail the write, not kill the program in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
    if (Content.size() > MaxSettingsFileSize) {
        return false;
    }
    // A link stays a link: the file it leads to is the one replaced.
    std::string target = Path;
    if (char* resolved = realpath(Path, nullptr)) {
        target = resolved;
        std::free(resolved);
    }
    const std::size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    struct stat old {};
    mode_t mode = 0;
    if (stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode = NewFileMode();
    } else {
        return false;
    }

    RemoveLeftovers(directory, name);
    std::string savingPath;
    const TFd saving(CreateLockedFile(target, savingPath));
    if (saving.Get() < 0) {
        return false;
    }
    // Durable before it replaces the old file, so that a power cut cannot leave an empty one.
    if (fchmod(saving.Get(), mode) != 0 || !WriteAll(saving.Get(), Content) || fsync(saving.Get()) != 0 ||
        rename(savingPath.c_str(), target.c_str()) != 0) {
        unlink(savingPath.c_str());
        return false;
    }
    // The rename itself reaches the disk with its directory; some file systems cannot sync a directory,
    // and the new content is in place either way.
    const TFd folder(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0) {
        fsync(folder.Get());
    }
    return true;
}
