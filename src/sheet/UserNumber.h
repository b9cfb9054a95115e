#pragma once

#include "platform/AnsiString.h"

// A price or quantity as people write it and spreadsheets copy it: in full-width digits from an input
// method, with blanks around it, a leading yen sign or thousands separators. Those forms are folded
// away before the cell's own integer reading, which then takes or refuses what is left.

struct TUserNumber {
    int Value = 0;
    bool Read = true; // false when the text holds something that is not a number; it then counts as 0
};

// The text as the cell's integer reading is to see it: full-width forms and the minus sign as ASCII, and
// so the hyphen and the long-vowel mark (ー) an input method gives for minus, and a leading △ or ▲ as
// Japanese accounts mark a negative amount; blanks at either end, a yen sign before the number (also
// between its sign and its digits) and 円 after it dropped, and the commas of digits grouped by three
// ("1,234,567", "-1,234"; not "1,2,3", "12,34" or "0,123").
AnsiString FoldUserNumber(const AnsiString& text);

// An empty or blank text reads as 0.
TUserNumber ReadUserNumber(const AnsiString& text);

// Whether the text is a number under the rule above, not just empty.
bool IsUserNumber(const AnsiString& text);
