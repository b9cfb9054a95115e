#include "app/Draft.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <set>
#include <string_view>
#include <utility>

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
constexpr std::string_view SavingExtension = ".tsv.saving-";
constexpr std::string_view AsideExtension = ".unreadable";

bool IsId(std::string_view Text) {
    return Text.size() == IdLength && Text.find_first_not_of(IdLetters) == std::string_view::npos;
}

// The ids in the folder open at Folder that have a draft, a lock or a killed draft write; with Extension,
// only those with a file of that name.
std::set<AnsiString> Ids(int Folder, std::string_view Extension = {}) {
    std::set<AnsiString> ids;
    DIR* dir = ListFolder(Folder);
    if (!dir) {
        return ids;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        const std::size_t end = std::min(name.find('.'), name.size());
        const std::string_view rest = name.substr(end);
        const bool wanted = Extension.empty()
                                ? rest == DraftExtension || rest == LockExtension || rest.starts_with(SavingExtension)
                                : rest == Extension;
        if (wanted && IsId(name.substr(0, end))) {
            ids.emplace(name.substr(0, end));
        }
    }
    closedir(dir);
    return ids;
}

bool Exists(int Folder, const std::string& Name, struct stat* Status = nullptr) {
    struct stat status {};
    return fstatat(Folder, Name.c_str(), Status ? Status : &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// The lock Name in Folder, held; -1 when another copy holds it or it cannot be had. A lock file another copy
// removed while we took it is no lock: the name must still be the file we locked.
int TakeLock(int Folder, const std::string& Name, int Flags) {
    const int fd = openat(Folder, Name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | Flags, 0600);
    if (fd < 0) {
        return -1;
    }
    struct stat locked {};
    struct stat named {};
    if (fstat(fd, &locked) == 0 && S_ISREG(locked.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        Exists(Folder, Name, &named) && locked.st_ino == named.st_ino && locked.st_dev == named.st_dev) {
        return fd;
    }
    const int failure = errno;
    if ((Flags & O_EXCL) != 0 && fstat(fd, &locked) == 0 && Exists(Folder, Name, &named) &&
        locked.st_ino == named.st_ino) {
        unlinkat(Folder, Name.c_str(), 0); // made here, and no lock after all
    }
    close(fd);
    errno = failure;
    return -1;
}

// Removes Name only when it is still the file Stamp describes, not a link or another file put there; false
// when that file is still there afterwards.
bool RemoveIfStill(int Folder, const std::string& Name, const std::optional<TFileStamp>& Stamp) {
    struct stat named {};
    if (!Exists(Folder, Name, &named)) {
        return errno == ENOENT;
    }
    if (!Stamp || !S_ISREG(named.st_mode) ||
        !(TFileStamp{named.st_dev, named.st_ino, named.st_size, named.st_mtim} == *Stamp)) {
        return true;
    }
    return unlinkat(Folder, Name.c_str(), 0) == 0 || errno == ENOENT;
}

} // namespace

AnsiString DraftFolder() {
    const AnsiString state = UserStateDir();
    return state.empty() ? AnsiString() : state + "/kalnor";
}

TDraft::TDraft(const AnsiString& Folder) : FFolder(Folder) {
    if (Folder.empty()) {
        FRefusal = TFolderRefusal::CannotBeMade;
        return;
    }
    FFolderFd = OpenOwnFolder(Folder, &FRefusal);
    if (FFolderFd < 0) {
        return;
    }
    std::random_device random;
    std::uniform_int_distribution<std::size_t> letter(0, IdLetters.size() - 1);
    for (int attempt = 0; attempt < 100 && FLock < 0; ++attempt) {
        FId.clear();
        for (std::size_t i = 0; i < IdLength; ++i) {
            FId += IdLetters[letter(random)];
        }
        FLock = TakeLock(FFolderFd, Name(FId, LockExtension), O_CREAT | O_EXCL);
        // Taken by another copy, or locked or removed by one that took it for a crashed copy's before we
        // could lock it: another name. Anything else is a folder we cannot write, or locks the file
        // system refuses.
        if (FLock < 0 && errno != EEXIST && errno != ENOENT && errno != EWOULDBLOCK) {
            FRefusal = TFolderRefusal::CannotBeMade;
            break;
        }
    }
}

TDraft::~TDraft() {
    for (const int fd : {FLock, FClaimedLock, FFolderFd}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void TDraft::SetAsideIfOdd(const std::string& Name) {
    struct stat named {};
    if (Exists(FFolderFd, Name, &named) && !S_ISREG(named.st_mode)) {
        renameat(FFolderFd, Name.c_str(), FFolderFd, (Name + std::string(AsideExtension)).c_str());
    }
}

std::optional<TLeftDraft> TDraft::ClaimLeft() {
    if (!Ready()) {
        return std::nullopt;
    }
    timespec newest{};
    for (const AnsiString& id : Ids(FFolderFd, DraftExtension)) {
        struct stat draft {};
        if (id == FId || !Exists(FFolderFd, Name(id, DraftExtension), &draft)) {
            continue;
        }
        const bool newer = FClaimedLock < 0 || draft.st_mtim.tv_sec > newest.tv_sec ||
                           (draft.st_mtim.tv_sec == newest.tv_sec && draft.st_mtim.tv_nsec > newest.tv_nsec);
        if (!newer) {
            continue;
        }
        // A draft whose lock file is gone is left over too; the lock made for it is taken like any other.
        SetAsideIfOdd(Name(id, LockExtension));
        const int lock = TakeLock(FFolderFd, Name(id, LockExtension), O_CREAT);
        if (lock >= 0 && !Exists(FFolderFd, Name(id, DraftExtension), &draft)) {
            // Another copy took the draft and removed it meanwhile; the lock we made for it goes too.
            unlinkat(FFolderFd, Name(id, LockExtension).c_str(), 0);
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
    const std::size_t others = Tidy();
    if (FClaimedLock < 0) {
        return std::nullopt;
    }
    TLeftDraft left{FFolder + "/" + Name(FClaimedId, DraftExtension), std::nullopt, others};
    AnsiString bytes;
    TFileStamp read;
    // A link or anything but a regular file is never read, and is set aside as unreadable.
    if (ReadRegularFileAt(FFolderFd, Name(FClaimedId, DraftExtension), bytes, &read)) {
        left.Bytes = std::move(bytes);
        FClaimed = read;
    }
    return left;
}

std::size_t TDraft::Tidy() {
    if (!Ready()) {
        return 0;
    }
    std::size_t others = 0;
    for (const AnsiString& id : Ids(FFolderFd)) {
        if (id == FId || id == FClaimedId) {
            continue;
        }
        // Killed writes of a copy that is gone are removed also when they have no lock left.
        SetAsideIfOdd(Name(id, LockExtension));
        const bool locked = Exists(FFolderFd, Name(id, LockExtension));
        const int lock = TakeLock(FFolderFd, Name(id, LockExtension), locked ? 0 : O_CREAT);
        if (lock < 0) {
            continue;
        }
        RemoveKilledSaves(FFolderFd, Name(id, DraftExtension), true);
        if (!Exists(FFolderFd, Name(id, DraftExtension)) && errno == ENOENT) {
            unlinkat(FFolderFd, Name(id, LockExtension).c_str(), 0);
        } else {
            ++others;
        }
        close(lock);
    }
    return others;
}

void TDraft::RemoveClaimed() {
    if (FClaimedLock < 0) {
        return;
    }
    RemoveIfStill(FFolderFd, Name(FClaimedId, DraftExtension), FClaimed);
    RemoveKilledSaves(FFolderFd, Name(FClaimedId, DraftExtension), true);
    unlinkat(FFolderFd, Name(FClaimedId, LockExtension).c_str(), 0);
    close(std::exchange(FClaimedLock, -1));
}

AnsiString TDraft::SetClaimedAside() {
    if (FClaimedLock < 0) {
        return {};
    }
    const std::string draft = Name(FClaimedId, DraftExtension);
    const std::string aside = Name(FClaimedId, AsideExtension);
    if (renameat(FFolderFd, draft.c_str(), FFolderFd, aside.c_str()) != 0) {
        close(std::exchange(FClaimedLock, -1)); // left where it is, for a later start to try again
        return FFolder + "/" + draft;
    }
    RemoveKilledSaves(FFolderFd, draft, true);
    unlinkat(FFolderFd, Name(FClaimedId, LockExtension).c_str(), 0);
    close(std::exchange(FClaimedLock, -1));
    return FFolder + "/" + aside;
}

bool TDraft::Write(std::string_view Bytes) {
    if (!Ready()) {
        return false;
    }
    if (Bytes.empty()) {
        if (!RemoveIfStill(FFolderFd, Name(FId, DraftExtension), FWritten)) {
            return false;
        }
        FWritten.reset();
        return true;
    }
    TFileStamp written;
    if (!ReplaceFileAt(FFolderFd, Name(FId, DraftExtension), Bytes, &written)) {
        return false;
    }
    FWritten = written;
    return true;
}

void TDraft::Discard() {
    if (!Ready()) {
        return;
    }
    RemoveIfStill(FFolderFd, Name(FId, DraftExtension), FWritten);
    unlinkat(FFolderFd, Name(FId, LockExtension).c_str(), 0);
    close(std::exchange(FLock, -1));
}
