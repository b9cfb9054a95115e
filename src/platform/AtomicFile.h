#pragma once

// Reading and replacing small files whole, for settings files that another program may be saving at
// the same moment and that a crash, a full disk or a power cut must never leave half-written.

#include "platform/AnsiString.h"

#include <cstddef>
#include <ctime>
#include <optional>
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

// Puts Content in place of the file at Path (or of the file a link there leads to, made when there is none),
// with the old file's owner, group and permissions or, for a new file, those any new file gets there: the
// content goes to a new file beside it, is made durable and then renamed over the old one, so that
// whatever happens the file is either the old one or the new one, byte for byte. What earlier saves that
// were killed left behind is removed. A folder that no one may write is not written, even by root.
// False when anything fails, with the old file unchanged and nothing left behind. Stamp, when given, gets
// the stamp of the new file.
bool ReplaceFile(const char* Path, std::string_view Content, TFileStamp* Stamp = nullptr);
