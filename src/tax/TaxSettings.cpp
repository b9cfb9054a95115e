#include "tax/TaxSettings.h"

#include "platform/Folders.h"
#include "platform/IniFiles.h"
#include "platform/SysUtils.h"
#include "ui/AppFiles.h"

#include <cmath>
#include <exception>

namespace {

bool IsPortable() {
    return IsWritableDirectory(GetAppDir());
}

AnsiString BesideTheExecutable() {
    return GetAppDir() + GetAppFileName(".ini");
}

// kalnor/kalnor.ini for the executable kalnor.
AnsiString InConfigDir(const AnsiString& Dir) {
    return Dir + "/" + GetAppFileName("") + "/" + GetAppFileName(".ini");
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
    if (FileExists(BesideTheExecutable())) {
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

TTaxRateLoad LoadTaxRate() {
    try {
        const TIniFile ini(GetIniReadPath());
        return TTaxRateLoad{ParseTaxRate(ini.ReadString("TAX", "RATE", "0.05")), false, {}};
    } catch (const std::exception& failure) {
        // Whatever went wrong, not only a conversion, is the load's failure, and the rate stays the default.
        return TTaxRateLoad{500, true, failure.what()};
    }
}

Fixed4 SaveTaxRate(const AnsiString& Text) {
    const Fixed4 rate = ParseTaxRate(Text);
    const AnsiString path = GetIniFilePath();
    ForceDirectories(AppDirOf(path)); // when it fails, so does the write, with the file's name
    TIniFile ini(path);
    ini.WriteString("TAX", "RATE", Text);
    return rate;
}
