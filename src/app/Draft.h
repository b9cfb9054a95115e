#pragma once

// The sheet of a running copy of the program, kept in a file of its own so that a crash, a kill or a
// power cut does not lose it: <id>.tsv in the drafts folder, beside <id>.lock, which the copy holds
// locked for as long as it runs. A draft whose lock no one holds is what a copy that did not end
// normally left behind.

#include "platform/AnsiString.h"
#include "platform/AtomicFile.h"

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
    explicit TDraft(const AnsiString& Folder);
    TDraft(const TDraft&) = delete;
    TDraft& operator=(const TDraft&) = delete;
    // Lets go of the lock; the files stay, as after a crash, unless Discard ran.
    ~TDraft();

    bool Ready() const { return FLock >= 0; }
    AnsiString Path() const { return FFolder + "/" + FId + ".tsv"; }

    // The newest draft that no running copy holds, or nothing. Locks no copy holds and no draft goes
    // with are removed on the way.
    std::optional<TLeftDraft> ClaimLeft();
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
    AnsiString FFolder;
    AnsiString FId;
    int FLock = -1;
    std::optional<TFileStamp> FWritten; // this copy's draft as last written
    AnsiString FClaimedId;
    int FClaimedLock = -1;
    std::optional<TFileStamp> FClaimed; // the claimed draft as read
};
