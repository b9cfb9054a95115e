#include "sheet/UserNumber.h"

#include "platform/QtText.h"
#include "platform/SysUtils.h"

#include <QString>

#include <algorithm>

namespace {

// Minus as typed: the minus sign, a hyphen, and the long-vowel mark an input method gives for minus in
// kana mode.
constexpr char16_t MinusSign = u'\u2212';
constexpr char16_t Hyphen = u'\u2010';
constexpr char16_t LongVowelMark = u'\u30FC';
// How Japanese accounts mark a negative amount, before it.
constexpr char16_t WhiteTriangle = u'\u25B3';
constexpr char16_t BlackTriangle = u'\u25B2';
// 円, written after a price.
constexpr char16_t Yen = u'\u5186';
constexpr char16_t YenSign = u'\u00A5';
// A Japanese keyboard's yen key types it, and Japanese fonts draw it as a yen sign.
constexpr char16_t Backslash = u'\\';

// Most texts are already plain: nothing in them to fold, so the commit pays for no conversion.
bool NothingToFold(const AnsiString& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F && c != ',' && c != '\\'; });
}

bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// One to three digits, the first of them no 0, then groups of a comma and three digits, at least one of
// them.
bool IsGrouped(QStringView digits) {
    const qsizetype firstComma = digits.indexOf(QLatin1Char(','));
    if (firstComma < 1 || firstComma > 3 || digits[0] == QLatin1Char('0')) {
        return false;
    }
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const bool commaPlace = i >= firstComma && (i - firstComma) % 4 == 0;
        if (commaPlace ? digits[i] != QLatin1Char(',') : !IsAsciiDigit(digits[i])) {
            return false;
        }
    }
    return (digits.size() - firstComma) % 4 == 0;
}

qsizetype SignLength(const QString& text) {
    return text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
}

void DropLeadingBlanks(QString& text, qsizetype at) {
    qsizetype end = at;
    while (end < text.size() && text[end].isSpace()) {
        ++end;
    }
    text.remove(at, end - at);
}

} // namespace

AnsiString FoldUserNumber(const AnsiString& text) {
    if (NothingToFold(text)) {
        return text;
    }
    QString folded = ToQString(text);
    for (QChar& c : folded) {
        if (c.decompositionTag() == QChar::Wide) {
            c = c.decomposition().front();
        } else if (c == MinusSign || c == Hyphen || c == LongVowelMark) {
            c = QLatin1Char('-');
        }
    }
    folded = folded.trimmed();
    if (!folded.isEmpty() && (folded.front() == WhiteTriangle || folded.front() == BlackTriangle)) {
        folded.front() = QLatin1Char('-');
    }
    const qsizetype signs = SignLength(folded);
    // Only before a number: a yen sign alone is no number, not an empty one.
    if (folded.size() > signs + 1 && (folded[signs] == YenSign || folded[signs] == Backslash)) {
        folded.remove(signs, 1);
        DropLeadingBlanks(folded, signs);
    }
    if (folded.size() > signs + 1 && folded.back() == Yen) {
        folded.chop(1);
        folded = folded.trimmed();
    }
    if (IsGrouped(QStringView(folded).mid(SignLength(folded)))) {
        folded.remove(QLatin1Char(','));
    }
    return FromQString(folded);
}

TUserNumber ReadUserNumber(const AnsiString& text) {
    TUserNumber number;
    const AnsiString folded = FoldUserNumber(text);
    if (!folded.empty()) {
        number.Read = TryStrToInt(folded, number.Value);
    }
    return number;
}

bool IsUserNumber(const AnsiString& text) {
    const AnsiString folded = FoldUserNumber(text);
    int value = 0;
    return !folded.empty() && TryStrToInt(folded, value);
}
