#pragma once

// The sheet of a running copy of the program, kept in a file of its own so that a crash, a kill or a
// power cut does not lose it: <id>.tsv in the drafts folder, beside <id>.lock, which the copy holds
// locked for as long as it runs. A draft whose lock no one holds is what a copy that did not end
// normally left behind.

#include "platform/AnsiString.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Where the user's drafts are kept: kalnor in the user's state folder; empty when the user has none.
AnsiString DraftFolder();

// A draft that another copy left, claimed by this one: no other copy can take it meanwhile.
struct TLeftDraft {
    AnsiString Path;
    std::optional<std::string> Bytes; // nothing when it cannot be read
    std::size_t Others = 0;           // the drafts no running copy holds that are left after this one
};

class TDraft {
public:
    // Makes the folder when it is missing and takes a lock of its own there; Ready tells whether it could.
    // Only a folder of the user's own is used, and what is in it is never reached through a link.
    explicit TDraft(const AnsiString& Folder);
    TDraft(const TDraft&) = delete;
    TDraft& operator=(const TDraft&) = delete;
    // Lets go of the lock; the files stay, as after a crash, unless Discard ran.
    ~TDraft();

    bool Ready() const { return FLock >= 0; }
    // Why the folder could not be had, when it could not.
    TFolderRefusal Refusal() const { return FRefusal; }
    // The folder, open, while the draft is Ready; -1 otherwise.
    int FolderFd() const { return Ready() ? FFolderFd : -1; }
    AnsiString Path() const { return FFolder + "/" + Name(FId, ".tsv"); }

    // The newest draft that no running copy holds, or nothing; Tidy runs on the way.
    std::optional<TLeftDraft> ClaimLeft();
    // Removes what copies that are gone left beside their drafts: locks without a draft and the files of
    // killed draft writes; gives how many drafts no running copy holds, besides the claimed one.
    std::size_t Tidy();
    // Once this copy's own draft holds what it gave: the claimed draft goes.
    void RemoveClaimed();
    // Renames the claimed draft so that it is never taken again, and gives its new path.
    AnsiString SetClaimedAside();

    // Puts Bytes in place as this copy's draft through the safe save; no bytes, no draft. False when
    // that failed.
    bool Write(std::string_view Bytes);
    // At a normal end: this copy's draft and lock go.
    void Discard();

    // Write may run on a thread of its own, beside nothing but Path and Ready. Only what this copy wrote or
    // claimed is ever removed: a file put in a draft's place is left alone.

private:
    static std::string Name(const AnsiString& Id, std::string_view Extension) { return Id + std::string(Extension); }
    // Renames a draft's or a lock's name that holds anything but a regular file, never to be followed.
    void SetAsideIfOdd(const std::string& Name);

    AnsiString FFolder;
    int FFolderFd = -1;
    TFolderRefusal FRefusal = TFolderRefusal::None;
    AnsiString FId;
    int FLock = -1;
    std::optional<TFileStamp> FWritten; // this copy's draft as last written
    AnsiString FClaimedId;
    int FClaimedLock = -1;
    std::optional<TFileStamp> FClaimed; // the claimed draft as read
};
