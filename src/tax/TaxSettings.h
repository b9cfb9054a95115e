#pragma once

// The tax rate kept in the settings file: entry RATE of section TAX, the rate as a decimal fraction
// ("0.05" for 5 %), stored exactly as the user typed it; beside it REDUCED_RATE, the reduced rate
// (軽減税率) of the same form, and ROUNDING, how the tax is brought to whole yen: none, down, half-up or up.

#include "platform/AnsiString.h"
#include "sheet/Fixed4.h"
#include "sheet/TaxRounding.h"

// Where the rate is saved: beside the executable for a copy that was not installed (a portable
// install), else in the user's own configuration folder, as kalnor/kalnor.ini for the executable kalnor
// and for an executable whose path or name cannot be told; empty when the user has no home folder.
AnsiString GetIniFilePath();

// Where the rate is read from: the file it is saved to, once that exists or on a portable install.
// Until then an installed program reads what an administrator provided: a settings file beside the
// executable, else the first in the system's configuration folders.
AnsiString GetIniReadPath();

// The text's value rounded to the nearest double, times 10000 exactly, rounded to the nearest
// integer with ties to even. Throws EConvertError for a text that is no number or whose rate
// cannot be held.
Fixed4 ParseTaxRate(const AnsiString& Text);

struct TTaxRateLoad {
    Fixed4 Rate = 500;
    bool Failed = false;
    AnsiString Message; // why the load failed
};

// The stored rate, or 0.05 when the file, section or entry is missing; 0.05 with the failure's
// message when the stored text is no rate. Never throws the platform's exceptions.
TTaxRateLoad LoadTaxRate();

// Converts first, so a text that is no rate leaves the file untouched; then writes the text as it
// stands, creating the user's configuration folder when it is missing. Throws EConvertError or
// Exception; the rate is returned only once the file is written.
Fixed4 SaveTaxRate(const AnsiString& Text);

// The same for the reduced rate, 0.08 when it is missing.
TTaxRateLoad LoadReducedRate();
Fixed4 SaveReducedRate(const AnsiString& Text);

// The stored rounding; Fraction4 when it is missing or not one of the four names (letter case aside).
TTaxRounding LoadTaxRounding();

// Throws Exception when the file cannot be written, and leaves it as it was.
void SaveTaxRounding(TTaxRounding Rounding);
