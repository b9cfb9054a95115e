#include "tax/TaxSettings.h"

#include "platform/Folders.h"
#include "platform/IniFiles.h"
#include "platform/SysUtils.h"
#include "ui/AppFiles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <string_view>

namespace {

// The package and an install by CMake put the executable in <prefix>/bin and its desktop entry in
// <prefix>/share/applications; a copy run from a build or from a folder of its own has no such entry.
bool IsInstalled() {
    const AnsiString dir = GetAppDir();
    constexpr std::string_view Bin = "/bin/";
    return dir.ends_with(Bin) &&
           FileExists(dir.substr(0, dir.size() - Bin.size()) + "/share/applications/kalnor.desktop");
}

// A copy that knows its folder and its name and was not installed keeps its settings beside itself.
bool IsPortable() {
    return !GetAppDir().empty() && !GetAppFileName("").empty() && !IsInstalled();
}

AnsiString BesideTheExecutable() {
    return GetAppDir() + GetAppFileName(".ini");
}

// kalnor/kalnor.ini for the executable kalnor, and for one whose name gives none; nothing when there
// is no such folder.
AnsiString InConfigDir(const AnsiString& Dir) {
    const AnsiString name = GetAppFileName("").empty() ? AnsiString("kalnor") : GetAppFileName("");
    return Dir.empty() ? AnsiString() : Dir + "/" + name + "/" + name + ".ini";
}

struct TRoundingName {
    TTaxRounding Rounding;
    const char* Stored;
};

constexpr TRoundingName RoundingNames[] = {
    {TTaxRounding::Fraction4, "none"},
    {TTaxRounding::Down, "down"},
    {TTaxRounding::HalfUp, "half-up"},
    {TTaxRounding::Up, "up"},
};

bool SameLetters(const AnsiString& text, std::string_view name) {
    return std::ranges::equal(text, name,
                              [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

// Writes one entry of the user's own file. An installed copy's first save starts that file; the
// entries an administrator provided come along, so that saving one setting does not drop the other.
void SaveEntry(const AnsiString& Ident, const AnsiString& Value) {
    const AnsiString path = GetIniFilePath();
    ForceDirectories(AppDirOf(path)); // when it fails, so does the write, with the file's name
    TIniFile ini(path);
    if (const AnsiString provided = GetIniReadPath(); provided != path && !FileExists(path)) {
        const TIniFile from(provided);
        for (const char* other : {"RATE", "REDUCED_RATE", "ROUNDING"}) {
            // A value holds no line break, so this default tells a missing entry from an empty one.
            if (const AnsiString value = from.ReadString("TAX", other, "\n"); other != Ident && value != "\n") {
                ini.WriteString("TAX", other, value);
            }
        }
    }
    ini.WriteString("TAX", Ident, Value);
}

} // namespace

AnsiString GetIniFilePath() {
    return IsPortable() ? BesideTheExecutable() : InConfigDir(UserConfigDir());
}

AnsiString GetIniReadPath() {
    if (IsPortable()) {
        return BesideTheExecutable();
    }
    const AnsiString own = InConfigDir(UserConfigDir());
    if (FileExists(own)) {
        return own;
    }
    if (!GetAppDir().empty() && !GetAppFileName("").empty() && FileExists(BesideTheExecutable())) {
        return BesideTheExecutable();
    }
    for (const AnsiString& dir : SystemConfigDirs()) {
        if (FileExists(InConfigDir(dir))) {
            return InConfigDir(dir);
        }
    }
    return own;
}

Fixed4 ParseTaxRate(const AnsiString& Text) {
    const long double value = StrToFloat(Text);
    const double nearest = static_cast<double>(value);
    // A double times 10000 needs at most 63 significant bits, so the extended product is exact and
    // only the final rounding (to nearest, ties to even) happens.
    const long double count = std::nearbyint(static_cast<long double>(nearest) * 10000.0L);
    constexpr long double Limit = 9223372036854775808.0L; // 2^63
    if (!std::isfinite(nearest) || count < -Limit || count >= Limit) {
        throw FloatConvertError(Text);
    }
    return static_cast<Fixed4>(count);
}

namespace {

TTaxRateLoad LoadRate(const char* Ident, const char* Default, Fixed4 DefaultRate) {
    try {
        const TIniFile ini(GetIniReadPath());
        return TTaxRateLoad{ParseTaxRate(ini.ReadString("TAX", Ident, Default)), false, {}};
    } catch (const std::exception& failure) {
        // Whatever went wrong, not only a conversion, is the load's failure, and the rate stays the default.
        return TTaxRateLoad{DefaultRate, true, failure.what()};
    }
}

Fixed4 SaveRate(const char* Ident, const AnsiString& Text) {
    const Fixed4 rate = ParseTaxRate(Text);
    SaveEntry(Ident, Text);
    return rate;
}

} // namespace

TTaxRateLoad LoadTaxRate() {
    return LoadRate("RATE", "0.05", 500);
}

Fixed4 SaveTaxRate(const AnsiString& Text) {
    return SaveRate("RATE", Text);
}

TTaxRateLoad LoadReducedRate() {
    return LoadRate("REDUCED_RATE", "0.08", 800);
}

Fixed4 SaveReducedRate(const AnsiString& Text) {
    return SaveRate("REDUCED_RATE", Text);
}

TTaxRounding LoadTaxRounding() {
    const AnsiString stored = TIniFile(GetIniReadPath()).ReadString("TAX", "ROUNDING", "");
    for (const TRoundingName& name : RoundingNames) {
        if (SameLetters(stored, name.Stored)) {
            return name.Rounding;
        }
    }
    return TTaxRounding::Fraction4;
}

void SaveTaxRounding(TTaxRounding Rounding) {
    for (const TRoundingName& name : RoundingNames) {
        if (name.Rounding == Rounding) {
            SaveEntry("ROUNDING", name.Stored);
        }
    }
}
