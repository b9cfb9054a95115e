#pragma once

// The folders a program keeps its files in, and the few checks made on them.

#include "platform/AnsiString.h"

#include <vector>

#include <dirent.h>

// Whether Path is a directory in which this user may create files. Root passes every permission check,
// yet a folder stripped of every write bit is meant to stay as it is, so it counts as read-only for root too.
bool IsWritableDirectory(const AnsiString& Path);

// Whether anything at all stands at Path.
bool FileExists(const AnsiString& Path);

// The folder Path names its file in: what comes before its last '/', "/" for a file in the root, and "."
// for a bare name.
AnsiString DirectoryOf(const AnsiString& Path);

// Whether the file at Path lies directly in Folder, however either is written (links, "..", a second
// mount of the same folder): the folder holding Path's name is Folder itself.
bool LiesIn(const AnsiString& Path, const AnsiString& Folder);

// Path as seen from the current folder, made absolute, so that it names the same file from anywhere.
AnsiString AbsolutePath(const AnsiString& Path);

// Creates Path and the missing folders above it, each for its user alone, but none inside a folder that
// IsWritableDirectory refuses; true when Path is a directory afterwards.
bool ForceDirectories(const AnsiString& Path);

// Why OpenOwnFolder gave no folder.
enum class TFolderRefusal { None, CannotBeMade, NotOwn };

// The folder at Path, made with the missing folders above it as ForceDirectories makes them, opened as a
// directory for reading; -1 when it cannot be had, or when it is not the user's own, which a folder that
// keeps what no one else may read or replace must be: a link, another user's, or one that group or others may
// write. Refusal, when given, says which.
int OpenOwnFolder(const AnsiString& Path, TFolderRefusal* Refusal = nullptr);

// A listing of the folder open at Folder, with a reading position of its own, for closedir; nullptr when it
// cannot be read.
DIR* ListFolder(int Folder);

// The user's own configuration folder: $XDG_CONFIG_HOME, or ~/.config without it, where ~ is $HOME or,
// when that is unset or empty, the home folder in the password database; empty when the user has none.
// Relative values count as unset, as the XDG base-directory rules say.
AnsiString UserConfigDir();

// The user's own folder for what a program keeps between its runs: $XDG_STATE_HOME, or ~/.local/state
// without it, by the same rules.
AnsiString UserStateDir();

// The system's configuration folders, most wanted first: the absolute ones in $XDG_CONFIG_DIRS, or
// /etc/xdg without any.
std::vector<AnsiString> SystemConfigDirs();
