#pragma once

// What a draft holds: a line naming the file the sheet belongs to, then the sheet as its quotation file
// would hold it. A draft without that line, as earlier versions wrote them, is a sheet of no file.

#include "platform/AnsiString.h"
#include "platform/AtomicFile.h"

#include <optional>
#include <string>
#include <string_view>

struct TDraftContent {
    AnsiString FileName;             // empty for a sheet that belongs to no file
    std::optional<TFileStamp> Stamp; // the file as the copy last read or wrote it
    std::string Quotation;           // the quotation file's bytes
};

std::string DraftBytes(const TDraftContent& Content);

// Any bytes: a well-formed file line is taken off the quotation, anything else stays part of it.
TDraftContent ReadDraftContent(std::string_view Bytes);
