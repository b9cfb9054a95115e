/*
 * Parses and edits INI-style text line by line without building a tree. TLineReader splits the
 * content into lines and keeps their byte offsets, and ParseLine classifies each line. The read
 * and write paths both scan for the first matching section and, inside it, the first matching
 * entry. The write path splices the new entry into the original bytes at those offsets, so
 * everything else is copied unchanged. The Windows-style entry points wrap this with file access:
 * reading loads the file through ReadRegularFile, while writing checks the file's type and write
 * bits, reads it, rebuilds the content and hands it to ReplaceFile.
 */
#include "platform/Profile.h"

#include "platform/AtomicFile.h"
#include "platform/SysUtils.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folds only A to Z, so each byte of a multibyte character is compared as it is and no locale
// affects matching.
char AsciiLower(char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

// Both names are trimmed of spaces and tabs first, so " Size " matches "size"; the sizes must
// agree before std::equal, which reads only FileName's length from Wanted.
bool SameName(std::string_view FileName, std::string_view Wanted) {
    FileName = TrimBlanks(FileName);
    Wanted = TrimBlanks(Wanted);
    return FileName.size() == Wanted.size() &&
           std::equal(FileName.begin(), FileName.end(), Wanted.begin(),
                      [](char A, char B) { return AsciiLower(A) == AsciiLower(B); });
}

// One line of the content: Begin..End is its text without the line end, Next starts the following line.
struct TLine {
    std::size_t Begin;
    std::size_t End;
    std::size_t Next;
    // Next equals End only for a last line that has no '\n'. For "a\r\n", End is 1 and Next is 3,
    // so a line ended by either CRLF or LF reports true.
    bool HasLineEnd() const { return Next != End; }
};

class TLineReader {
public:
    explicit TLineReader(std::string_view Content) : Content_(Content) {}

    // Returns false once Pos_ reaches the end, so content ending in '\n' has no empty line after
    // it. A '\r' just before the '\n' is left out of the line's text, but a lone '\r' anywhere
    // else stays in it.
    bool Read(TLine& Line) {
        if (Pos_ >= Content_.size()) {
            return false;
        }
        Line.Begin = Pos_;
        const std::size_t lf = Content_.find('\n', Pos_);
        if (lf == std::string_view::npos) {
            Line.End = Line.Next = Content_.size();
        } else {
            // The lf > Pos_ test keeps End from falling before Begin on an empty line, and keeps
            // it from reading before the content when the content starts with '\n'.
            Line.End = lf > Pos_ && Content_[lf - 1] == '\r' ? lf - 1 : lf;
            Line.Next = lf + 1;
        }
        Pos_ = Line.Next;
        return true;
    }

    std::string_view Text(const TLine& Line) const { return Content_.substr(Line.Begin, Line.End - Line.Begin); }

private:
    std::string_view Content_;
    std::size_t Pos_ = 0;
};

enum class TLineKind { Blank, Section, Entry, Other };

struct TParsedLine {
    TLineKind Kind;
    std::string_view Name;
    std::string_view Value; // raw, as it follows the "="
};

// Classifies the trimmed text but splits entries on the untrimmed text, so Name and Value keep
// their surrounding blanks until SameName and CookValue trim them. A section name is everything
// between '[' and the first ']', and any text after the ']' is ignored.
TParsedLine ParseLine(std::string_view Text) {
    const std::string_view body = TrimBlanks(Text);
    if (body.empty()) {
        return {TLineKind::Blank, {}, {}};
    }
    if (body.front() == ';') {
        return {TLineKind::Other, {}, {}};
    }
    if (body.front() == '[') {
        // An unclosed bracket is no header; treating it as an entry would invent keys named "[...".
        const std::size_t close = body.find(']', 1);
        if (close == std::string_view::npos) {
            return {TLineKind::Other, {}, {}};
        }
        return {TLineKind::Section, body.substr(1, close - 1), {}};
    }
    // Only the first '=' splits, so "a=b=c" has the name "a" and the value "b=c"; a line with
    // nothing before its '=' is still an entry.
    const std::size_t equals = Text.find('=');
    if (equals == std::string_view::npos) {
        return {TLineKind::Other, {}, {}};
    }
    return {TLineKind::Entry, Text.substr(0, equals), Text.substr(equals + 1)};
}

AnsiString CookValue(std::string_view Raw) {
    // The callers hand values on as C strings, which end at the first NUL.
    const std::size_t nul = Raw.find('\0');
    if (nul != std::string_view::npos) {
        Raw = Raw.substr(0, nul);
    }
    Raw = TrimBlanks(Raw);
    // Strips one pair of matching quotes after trimming, so " 'x' " gives x, while "'x\"" keeps
    // both of its quote marks.
    if (Raw.size() >= 2 && (Raw.front() == '"' || Raw.front() == '\'') && Raw.back() == Raw.front()) {
        Raw = Raw.substr(1, Raw.size() - 2);
    }
    return AnsiString(Raw);
}

AnsiString EntryLine(std::string_view Key, std::string_view Value) {
    AnsiString line;
    line.reserve(Key.size() + Value.size() + 1);
    line.append(Key).append("=").append(Value);
    return line;
}

// Root passes access(W_OK) for anything, yet a file someone stripped of every write bit is meant to stay
// as it is.
bool IsWritable(const QByteArray& NativePath, const struct stat& Status) {
    return (Status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && access(NativePath.constData(), W_OK) == 0;
}

} // namespace

// Stops at the first header after the matching section, so a later repeat of that section is never
// searched. Headers met before the match only reset inSection.
std::optional<AnsiString> ReadProfileString(std::string_view Content, std::string_view Section, std::string_view Key) {
    TLineReader reader(Content);
    TLine line{};
    bool inSection = false;
    while (reader.Read(line)) {
        const TParsedLine parsed = ParseLine(reader.Text(line));
        if (parsed.Kind == TLineKind::Section) {
            if (inSection) {
                return std::nullopt;
            }
            inSection = SameName(parsed.Name, Section);
        } else if (inSection && parsed.Kind == TLineKind::Entry && SameName(parsed.Name, Key)) {
            return CookValue(parsed.Value);
        }
    }
    return std::nullopt;
}

// Scans the same way as ReadProfileString and then picks one of three splices: replace the
// existing entry's text, insert after lastFilled, or append a new section.
AnsiString WriteProfileString(std::string_view Content, std::string_view Section, std::string_view Key,
                              std::string_view Value) {
    TLineReader reader(Content);
    TLine line{};
    bool inSection = false;
    bool sectionFound = false;
    // Where a new entry goes: after the section's last line that is not blank.
    TLine lastFilled{};
    while (reader.Read(line)) {
        const TParsedLine parsed = ParseLine(reader.Text(line));
        if (parsed.Kind == TLineKind::Section) {
            if (inSection) {
                break;
            }
            inSection = SameName(parsed.Name, Section);
            if (inSection) {
                sectionFound = true;
                // Starting lastFilled at the header means an empty section gets its new entry
                // right under the header.
                lastFilled = line;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (parsed.Kind == TLineKind::Entry && SameName(parsed.Name, Key)) {
            AnsiString result;
            result.reserve(Content.size() + Key.size() + Value.size() + 1);
            // The copy resumes at the old line's End, so for "[S]\r\nk=1\r\n", setting k to 2
            // gives "[S]\r\nk=2\r\n" with the CRLF kept; the old key's spelling and blanks give
            // way to Key.
            result.append(Content.substr(0, line.Begin)).append(EntryLine(Key, Value)).append(Content.substr(line.End));
            return result;
        }
        // Blank lines are not counted, so a new entry goes in before the blank lines that separate
        // the section from the next one; comment lines and other lines do count.
        if (parsed.Kind != TLineKind::Blank) {
            lastFilled = line;
        }
    }

    AnsiString result;
    result.reserve(Content.size() + Section.size() + Key.size() + Value.size() + 10);
    if (sectionFound) {
        result.append(Content.substr(0, lastFilled.Next));
        // A last line with no line end, at the end of the file, gets a CRLF first so that the new
        // entry starts a line of its own.
        if (!lastFilled.HasLineEnd()) {
            result.append("\r\n");
        }
        result.append(EntryLine(Key, Value)).append("\r\n").append(Content.substr(lastFilled.Next));
        return result;
    }
    result.append(Content);
    // Empty content gets no leading line break; otherwise the new section always starts on a fresh
    // line. All added lines end in CRLF.
    if (!Content.empty() && Content.back() != '\n') {
        result.append("\r\n");
    }
    result.append("[").append(Section).append("]\r\n").append(EntryLine(Key, Value)).append("\r\n");
    return result;
}

// Always writes a terminating NUL within nSize: with nSize 4 and the value "abcdef", the buffer
// holds "abc" and 3 is returned. A missing name, file or entry falls back to lpDefault, and a null
// lpDefault gives an empty string.
DWORD GetPrivateProfileStringA(const char* lpAppName, const char* lpKeyName, const char* lpDefault,
                               char* lpReturnedString, DWORD nSize, const char* lpFileName) {
    if (lpReturnedString == nullptr || nSize == 0) {
        return 0;
    }
    std::optional<AnsiString> found;
    if (lpAppName != nullptr && lpKeyName != nullptr && lpFileName != nullptr) {
        AnsiString content;
        if (ReadRegularFile(lpFileName, content)) {
            found = ReadProfileString(content, lpAppName, lpKeyName);
        }
    }
    const std::string_view text = found ? std::string_view(*found) : std::string_view(lpDefault ? lpDefault : "");
    const std::size_t count = std::min<std::size_t>(text.size(), nSize - 1);
    std::memcpy(lpReturnedString, text.data(), count);
    lpReturnedString[count] = '\0';
    return static_cast<DWORD>(count);
}

BOOL WritePrivateProfileStringA(const char* lpAppName, const char* lpKeyName, const char* lpString,
                                const char* lpFileName) {
    if (lpAppName == nullptr || lpKeyName == nullptr || lpString == nullptr || lpFileName == nullptr ||
        *lpFileName == '\0') {
        return FALSE;
    }
    // The name goes through Qt's file-name decoding and back, and that one byte string is then
    // used for stat, the write check, the read and the replace.
    const QByteArray nativePath = QFile::encodeName(QFile::decodeName(lpFileName));
    struct stat status {};
    const bool exists = stat(nativePath.constData(), &status) == 0;
    // errno is read straight after stat, so no other call can change it first. Only a missing file
    // goes on, and it starts from empty content.
    if (!exists && errno != ENOENT) {
        return FALSE;
    }
    AnsiString content;
    if (exists) {
        // Whatever we could not read we must not overwrite.
        if (!S_ISREG(status.st_mode) || !IsWritable(nativePath, status) ||
            !ReadRegularFile(nativePath.constData(), content)) {
            return FALSE;
        }
    }
    const AnsiString updated = WriteProfileString(content, lpAppName, lpKeyName, lpString);
    return ReplaceFile(nativePath.constData(), updated) ? TRUE : FALSE;
}
