#include "app/Draft.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"

#include <cerrno>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view IdLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t IdLength = 12;
constexpr std::string_view DraftExtension = ".tsv";
constexpr std::string_view LockExtension = ".lock";

bool IsId(std::string_view Text) {
    return Text.size() == IdLength && Text.find_first_not_of(IdLetters) == std::string_view::npos;
}

// The ids in Folder that have a file with Extension.
std::vector<AnsiString> IdsWith(const AnsiString& Folder, std::string_view Extension) {
    std::vector<AnsiString> ids;
    DIR* dir = opendir(Folder.c_str());
    if (!dir) {
        return ids;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.ends_with(Extension) && IsId(name.substr(0, name.size() - Extension.size()))) {
            ids.emplace_back(name.substr(0, name.size() - Extension.size()));
        }
    }
    closedir(dir);
    return ids;
}

// The lock at Path, held; -1 when another copy holds it or it cannot be had. A lock file another copy
// removed while we took it is no lock: the name must still be the file we locked.
int TakeLock(const AnsiString& Path, int Flags) {
    const int fd = open(Path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | Flags, 0600);
    if (fd < 0) {
        return -1;
    }
    struct stat locked {};
    struct stat named {};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &locked) == 0 && lstat(Path.c_str(), &named) == 0 &&
        locked.st_ino == named.st_ino && locked.st_dev == named.st_dev) {
        return fd;
    }
    const int failure = errno;
    if ((Flags & O_EXCL) != 0 && fstat(fd, &locked) == 0 && lstat(Path.c_str(), &named) == 0 &&
        locked.st_ino == named.st_ino) {
        unlink(Path.c_str()); // made here, and no lock after all
    }
    close(fd);
    errno = failure;
    return -1;
}

// Removes Path only when it is still the file Stamp describes, not a link or another file put there;
// false when that file is still there afterwards.
bool RemoveIfStill(const AnsiString& Path, const std::optional<TFileStamp>& Stamp) {
    struct stat named {};
    if (lstat(Path.c_str(), &named) != 0) {
        return errno == ENOENT;
    }
    if (!Stamp || !S_ISREG(named.st_mode) ||
        !(TFileStamp{named.st_dev, named.st_ino, named.st_size, named.st_mtim} == *Stamp)) {
        return true;
    }
    return unlink(Path.c_str()) == 0 || errno == ENOENT;
}

} // namespace

AnsiString DraftFolder() {
    const AnsiString state = UserStateDir();
    return state.empty() ? AnsiString() : state + "/kalnor";
}

TDraft::TDraft(const AnsiString& Folder) : FFolder(Folder) {
    if (Folder.empty() || !ForceDirectories(Folder)) {
        return;
    }
    std::random_device random;
    std::uniform_int_distribution<std::size_t> letter(0, IdLetters.size() - 1);
    for (int attempt = 0; attempt < 100 && FLock < 0; ++attempt) {
        FId.clear();
        for (std::size_t i = 0; i < IdLength; ++i) {
            FId += IdLetters[letter(random)];
        }
        FLock = TakeLock(FFolder + "/" + FId + std::string(LockExtension), O_CREAT | O_EXCL);
        // Taken by another copy, or locked or removed by one that took it for a crashed copy's before we
        // could lock it: another name. Anything else is a folder we cannot write, or locks the file
        // system refuses.
        if (FLock < 0 && errno != EEXIST && errno != ENOENT && errno != EWOULDBLOCK) {
            break;
        }
    }
}

TDraft::~TDraft() {
    for (const int fd : {FLock, FClaimedLock}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

std::optional<TLeftDraft> TDraft::ClaimLeft() {
    if (!Ready()) {
        return std::nullopt;
    }
    const auto pathOf = [this](const AnsiString& Id, std::string_view Extension) {
        return FFolder + "/" + Id + std::string(Extension);
    };
    timespec newest{};
    for (const AnsiString& id : IdsWith(FFolder, DraftExtension)) {
        struct stat draft {};
        if (id == FId || lstat(pathOf(id, DraftExtension).c_str(), &draft) != 0) {
            continue;
        }
        const bool newer = FClaimedLock < 0 || draft.st_mtim.tv_sec > newest.tv_sec ||
                           (draft.st_mtim.tv_sec == newest.tv_sec && draft.st_mtim.tv_nsec > newest.tv_nsec);
        if (!newer) {
            continue;
        }
        // A draft whose lock file is gone is left over too; the lock made for it is taken like any other.
        const int lock = TakeLock(pathOf(id, LockExtension), O_CREAT);
        if (lock >= 0 && lstat(pathOf(id, DraftExtension).c_str(), &draft) != 0) {
            // Another copy took the draft and removed it meanwhile; the lock we made for it goes too.
            unlink(pathOf(id, LockExtension).c_str());
            close(lock);
        } else if (lock >= 0) {
            if (FClaimedLock >= 0) {
                close(FClaimedLock);
            }
            FClaimedLock = lock;
            FClaimedId = id;
            newest = draft.st_mtim;
        }
    }
    std::size_t others = 0;
    for (const AnsiString& id : IdsWith(FFolder, LockExtension)) {
        const int lock = id == FId || id == FClaimedId ? -1 : TakeLock(pathOf(id, LockExtension), 0);
        if (lock >= 0) {
            struct stat draft {};
            if (lstat(pathOf(id, DraftExtension).c_str(), &draft) != 0 && errno == ENOENT) {
                unlink(pathOf(id, LockExtension).c_str());
            } else {
                ++others;
            }
            close(lock);
        }
    }
    if (FClaimedLock < 0) {
        return std::nullopt;
    }
    TLeftDraft left{pathOf(FClaimedId, DraftExtension), std::nullopt, others};
    AnsiString bytes;
    TFileStamp read;
    if (ReadRegularFile(left.Path.c_str(), bytes, &read)) {
        left.Bytes = std::move(bytes);
        FClaimed = read;
    }
    return left;
}

void TDraft::RemoveClaimed() {
    if (FClaimedLock < 0) {
        return;
    }
    RemoveIfStill(FFolder + "/" + FClaimedId + std::string(DraftExtension), FClaimed);
    unlink((FFolder + "/" + FClaimedId + std::string(LockExtension)).c_str());
    close(std::exchange(FClaimedLock, -1));
}

AnsiString TDraft::SetClaimedAside() {
    if (FClaimedLock < 0) {
        return {};
    }
    const AnsiString aside = FFolder + "/" + FClaimedId + ".unreadable";
    if (rename((FFolder + "/" + FClaimedId + std::string(DraftExtension)).c_str(), aside.c_str()) != 0) {
        close(std::exchange(FClaimedLock, -1)); // left where it is, for a later start to try again
        return FFolder + "/" + FClaimedId + std::string(DraftExtension);
    }
    unlink((FFolder + "/" + FClaimedId + std::string(LockExtension)).c_str());
    close(std::exchange(FClaimedLock, -1));
    return aside;
}

bool TDraft::Write(std::string_view Bytes) {
    if (!Ready()) {
        return false;
    }
    if (Bytes.empty()) {
        if (!RemoveIfStill(Path(), FWritten)) {
            return false;
        }
        FWritten.reset();
        return true;
    }
    TFileStamp written;
    if (!ReplaceFile(Path().c_str(), Bytes, &written)) {
        return false;
    }
    FWritten = written;
    return true;
}

void TDraft::Discard() {
    if (!Ready()) {
        return;
    }
    RemoveIfStill(Path(), FWritten);
    unlink((FFolder + "/" + FId + std::string(LockExtension)).c_str());
    close(std::exchange(FLock, -1));
}
