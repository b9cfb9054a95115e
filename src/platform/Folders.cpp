/*
 * Finds the XDG configuration and state folders, checks and creates directories, and opens a
 * folder only when it is the user's own. HomeDir and UserDir back the user-folder lookups, and
 * AbsoluteVariable makes unset and relative variables read as empty. OpenOwnFolder builds on
 * ForceDirectories, which recurses up the path and refuses to create anything under a parent that
 * IsWritableDirectory rejects.
 */
#include "platform/Folders.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The base-directory rules count only absolute paths; a relative one would depend on the folder the
// program was started in.
bool IsAbsolute(std::string_view Path) {
    return !Path.empty() && Path.front() == '/';
}

AnsiString AbsoluteVariable(const char* Name) {
    const char* value = std::getenv(Name);
    return value && IsAbsolute(value) ? AnsiString(value) : AnsiString();
}

// $HOME, or the home folder the password database gives the user when it is unset, empty or relative.
AnsiString HomeDir() {
    AnsiString home = AbsoluteVariable("HOME");
    if (!home.empty()) {
        return home;
    }
    // When the entry does not fit this buffer, getpwuid_r fails with ERANGE and home stays empty,
    // as it does for a missing or relative entry.
    std::string buffer(16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        IsAbsolute(found->pw_dir)) {
        home = found->pw_dir;
    }
    return home;
}

// $Variable, or the folder InHome in the home folder without it; empty when the user has none.
AnsiString UserDir(const char* Variable, const char* InHome) {
    const AnsiString dir = AbsoluteVariable(Variable);
    if (!dir.empty()) {
        return dir;
    }
    const AnsiString home = HomeDir();
    // A home of "/" would give "//.config", so the root gives just "/.config"; "/home/u" gives
    // "/home/u/.config".
    return home.empty() ? AnsiString() : (home == "/" ? AnsiString() : home) + InHome;
}

} // namespace

bool IsWritableDirectory(const AnsiString& Path) {
    struct stat status {};
    // X_OK as well as W_OK, since creating a file in a directory needs search permission too.
    return stat(Path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && access(Path.c_str(), W_OK | X_OK) == 0;
}

bool FileExists(const AnsiString& Path) {
    struct stat status {};
    // lstat, so a dangling link still counts as something standing there.
    return lstat(Path.c_str(), &status) == 0;
}

AnsiString AbsolutePath(const AnsiString& Path) {
    if (IsAbsolute(Path)) {
        return Path;
    }
    std::string current(PATH_MAX, '\0');
    if (!getcwd(current.data(), current.size())) {
        return Path;
    }
    // getcwd leaves the rest of the buffer zeroed, so the first NUL ends the path.
    current.resize(current.find('\0'));
    return current + "/" + Path;
}

AnsiString DirectoryOf(const AnsiString& Path) {
    const std::size_t slash = Path.rfind('/');
    // "a/b" gives "a", "/x" gives "/", "x" gives ".", and "a/" gives "a".
    return slash == AnsiString::npos ? "." : slash == 0 ? "/" : Path.substr(0, slash);
}

bool LiesIn(const AnsiString& Path, const AnsiString& Folder) {
    struct stat holding {};
    struct stat folder {};
    // Device and inode together name the folder, so any spelling of the same directory matches.
    return !Folder.empty() && stat(DirectoryOf(Path).c_str(), &holding) == 0 && stat(Folder.c_str(), &folder) == 0 &&
           holding.st_dev == folder.st_dev && holding.st_ino == folder.st_ino;
}

bool ForceDirectories(const AnsiString& Path) {
    struct stat status {};
    if (stat(Path.c_str(), &status) == 0) {
        return S_ISDIR(status.st_mode);
    }
    // Trailing slashes are skipped first: "/a/b/" finds the slash at 2 and gives the parent "/a".
    const std::size_t slash = Path.find_last_of('/', Path.find_last_not_of('/'));
    const AnsiString parent = slash == AnsiString::npos ? "." : slash == 0 ? "/" : Path.substr(0, slash);
    if (!ForceDirectories(parent) || !IsWritableDirectory(parent)) {
        return false;
    }
    // EEXIST covers a folder made by someone else between the stat and the mkdir.
    return mkdir(Path.c_str(), 0700) == 0 || errno == EEXIST;
}

int OpenOwnFolder(const AnsiString& Path, TFolderRefusal* Refusal) {
    TFolderRefusal refusal = TFolderRefusal::None;
    const bool made = ForceDirectories(Path);
    int fd = made ? open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
    struct stat status {};
    if (fd < 0) {
        // ELOOP is what O_NOFOLLOW gives for a link, and ENOTDIR is what O_DIRECTORY gives for a
        // non-directory; a link to a directory passes ForceDirectories' stat but fails here.
        refusal = made && (errno == ELOOP || errno == ENOTDIR) ? TFolderRefusal::NotOwn : TFolderRefusal::CannotBeMade;
    } else if (fstat(fd, &status) != 0 || status.st_uid != geteuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        refusal = TFolderRefusal::NotOwn;
        close(fd);
        fd = -1;
    }
    if (Refusal) {
        *Refusal = refusal;
    }
    return fd;
}

DIR* ListFolder(int Folder) {
    // A fresh descriptor, so closedir closes it and leaves Folder and its position alone.
    const int listing = openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!dir && listing >= 0) {
        close(listing);
    }
    return dir;
}

AnsiString UserConfigDir() {
    return UserDir("XDG_CONFIG_HOME", "/.config");
}

AnsiString UserStateDir() {
    return UserDir("XDG_STATE_HOME", "/.local/state");
}

std::vector<AnsiString> SystemConfigDirs() {
    std::vector<AnsiString> dirs;
    const char* value = std::getenv("XDG_CONFIG_DIRS");
    std::string_view list = value ? value : "";
    while (!list.empty()) {
        // For the last entry find gives npos, hence the min. "/a::b" keeps "/a" and skips the
        // empty entry and the relative "b".
        const std::size_t colon = std::min(list.find(':'), list.size());
        if (IsAbsolute(list.substr(0, colon))) {
            dirs.emplace_back(list.substr(0, colon));
        }
        list.remove_prefix(std::min(colon + 1, list.size()));
    }
    if (dirs.empty()) {
        dirs.emplace_back("/etc/xdg");
    }
    return dirs;
}
