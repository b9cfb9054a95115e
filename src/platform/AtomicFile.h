#pragma once

// Reading and replacing small files whole, for settings files that another program may be saving at
// the same moment and that a crash, a full disk or a power cut must never leave half-written.

#include "platform/AnsiString.h"

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

// The largest file read or replaced; a larger one is not a settings file of ours.
constexpr std::size_t MaxSettingsFileSize = std::size_t{16} << 20;

// Which file stands at a path and in what version: the same stamp later means nobody replaced or
// rewrote it meanwhile.
struct TFileStamp {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    bool operator==(const TFileStamp& Other) const;
};

// The stamp of the file at Path, where its links lead; nothing when there is none.
std::optional<TFileStamp> StampOf(const char* Path);

// The whole content of a regular file of at most MaxSettingsFileSize bytes; false for anything else
// (missing, unreadable, a directory, a FIFO or a device), without ever waiting for a writer.
// Stamp, when given, gets the stamp of what was read.
bool ReadRegularFile(const char* Path, AnsiString& Content, TFileStamp* Stamp = nullptr);
// The same for the file Name in the folder open at Folder, never through a link.
bool ReadRegularFileAt(int Folder, const std::string& Name, AnsiString& Content, TFileStamp* Stamp = nullptr);

// Puts Content in place of the file at Path (or of the file a link there leads to, made when there is none),
// with the old file's owner, group, permissions and ACL or, for a new file, those any new file gets there: the
// content goes to a new file beside it, is made durable and then renamed over the old one, so that
// whatever happens the file is either the old one or the new one, byte for byte. What earlier saves that
// were killed left behind is removed. A folder that no one may write is not written, even by root.
// A link in a sticky folder that others may write is followed only when the kernel would follow it: when
// it is the saver's own or the folder owner's. False when anything fails, with the old file unchanged and
// nothing left behind. Stamp, when given, gets the stamp of the new file.
bool ReplaceFile(const char* Path, std::string_view Content, TFileStamp* Stamp = nullptr);

// The same for the file Name in the folder open at Folder, for files of the program's own: never through a
// link, and always a new file that only its user may read.
bool ReplaceFileAt(int Folder, const std::string& Name, std::string_view Content, TFileStamp* Stamp = nullptr);

// Removes what killed saves of Name in the folder open at Folder left behind, and only what is provably
// that: a regular file this user owns and may write, with a save's name and no other, no larger than a save
// writes, open nowhere, and untouched for a while unless EvenFresh, for a file whose writer is known to
// be gone. Without the proof (where the file system grants no leases) a file stays.
void RemoveKilledSaves(int Folder, const std::string& Name, bool EvenFresh);
