#include "sheet/PastedBlock.h"

#include "platform/QtText.h"
#include "sheet/UserNumber.h"

#include <QString>

#include <algorithm>
#include <array>
#include <utility>

namespace {

const std::array<const char*, 5> QuotationCaptions = {"番号", "単価", "数量", "金額", "小計対象"};
constexpr std::size_t NumberField = 0, PriceField = 1, QuantityField = 2, MarkField = 4;
const char* const TotalsCaption = "合計";
const char* const RatesCaption = "税率"; // the lines by rate, after the totals
const char* const ReducedCaption = "軽減税率";
// Columns are looked for by name among this many fields of a caption line.
constexpr std::size_t CaptionFields = 64;

// The lines of a text one by one.
class TLines {
public:
    explicit TLines(QStringView text) : FText(text) {}

    bool AtEnd() const { return FFrom >= FText.size(); }

    QStringView Next() {
        qsizetype end = FFrom;
        while (end < FText.size() && FText[end] != QLatin1Char('\n') && FText[end] != QLatin1Char('\r')) {
            ++end;
        }
        const QStringView line = FText.mid(FFrom, end - FFrom);
        const bool crlf =
            end + 1 < FText.size() && FText[end] == QLatin1Char('\r') && FText[end + 1] == QLatin1Char('\n');
        FFrom = std::min(FText.size(), end + (crlf ? 2 : 1));
        return line;
    }

    std::size_t CountRest() {
        std::size_t count = 0;
        for (; !AtEnd(); Next()) {
            ++count;
        }
        return count;
    }

private:
    QStringView FText;
    qsizetype FFrom = 0;
};

// The fields of one line, one by one: tab-separated, or comma-separated with CSV's quotes.
class TFields {
public:
    explicit TFields(QStringView line) : FLine(line), FTabs(line.contains(QLatin1Char('\t'))) {}

    bool AtEnd() const { return FAt > FLine.size(); }

    QString Next() { return FTabs ? NextSeparated() : NextQuoted(); }

private:
    QString NextSeparated() {
        const qsizetype tab = FLine.indexOf(QLatin1Char('\t'), FAt);
        const QString field = FLine.mid(FAt, tab < 0 ? -1 : tab - FAt).toString();
        FAt = tab < 0 ? FLine.size() + 1 : tab + 1;
        return field;
    }

    QString NextQuoted() {
        QString field;
        if (FAt < FLine.size() && FLine[FAt] == QLatin1Char('"')) {
            for (++FAt; FAt < FLine.size(); ++FAt) {
                if (FLine[FAt] == QLatin1Char('"')) {
                    if (FAt + 1 < FLine.size() && FLine[FAt + 1] == QLatin1Char('"')) {
                        ++FAt;
                    } else {
                        ++FAt;
                        break;
                    }
                }
                field += FLine[FAt];
            }
        }
        const qsizetype comma = FLine.indexOf(QLatin1Char(','), FAt);
        field += FLine.mid(FAt, comma < 0 ? -1 : comma - FAt);
        FAt = comma < 0 ? FLine.size() + 1 : comma + 1;
        return field;
    }

    QStringView FLine;
    bool FTabs;
    qsizetype FAt = 0;
};

// A line's first fields; with `beyond`, the fields after them that hold anything are counted there.
std::vector<AnsiString> Fields(QStringView line, std::size_t maxFields, std::size_t* beyond = nullptr) {
    // A spreadsheet copies a formatted number so; a CSV line quotes a field that holds commas.
    if (!line.contains(QLatin1Char('\t')) && line.contains(QLatin1Char(','))) {
        AnsiString whole = FromQString(line.toString());
        if (IsUserNumber(whole)) {
            return {std::move(whole)};
        }
    }
    TFields fields(line);
    std::vector<AnsiString> taken;
    while (taken.size() < maxFields && !fields.AtEnd()) {
        taken.push_back(FromQString(fields.Next()));
    }
    while (beyond && !fields.AtEnd()) {
        *beyond += fields.Next().trimmed().isEmpty() ? 0 : 1;
    }
    return taken;
}

AnsiString Trimmed(const AnsiString& field) {
    return FromQString(ToQString(field).trimmed());
}

std::optional<AnsiString> FieldAt(const std::vector<AnsiString>& fields, std::optional<std::size_t> at) {
    if (!at || *at >= fields.size()) {
        return std::nullopt;
    }
    return fields[*at];
}

bool IsQuotationCaption(const std::vector<AnsiString>& fields) {
    return fields.size() >= QuotationCaptions.size() &&
           std::equal(QuotationCaptions.begin(), QuotationCaptions.end(), fields.begin(),
                      [](const char* caption, const AnsiString& field) { return Trimmed(field) == caption; });
}

std::optional<std::size_t> ColumnNamed(const std::vector<AnsiString>& fields, const char* caption) {
    const auto named = std::find_if(fields.begin(), fields.end(),
                                    [caption](const AnsiString& field) { return Trimmed(field) == caption; });
    if (named == fields.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(named - fields.begin());
}

bool IsBlank(const std::vector<AnsiString>& fields) {
    return std::all_of(fields.begin(), fields.end(), [](const AnsiString& field) { return Trimmed(field).empty(); });
}

bool IsFilled(const std::optional<AnsiString>& field) {
    return !Trimmed(field.value_or(AnsiString())).empty();
}

// Rows named by number; a number that is no row of the sheet leaves its line out. Without a column for the
// rate, every row is at the standard one.
TPastedBlock QuotationRows(TLines& lines, int rows, std::optional<std::size_t> reducedAt) {
    TPastedBlock block;
    block.Named = true;
    // Lines enough for every row, its blank lines, its totals and its lines by rate; the rest are only counted.
    const std::size_t readable = 4 * static_cast<std::size_t>(rows);
    const std::size_t wanted = std::max(QuotationCaptions.size(), reducedAt.value_or(0) + 1);
    bool totalsFigures = false; // the line after the totals' captions
    bool byRate = false;        // the lines after the captions of the lines by rate, up to a blank one
    for (std::size_t read = 0; read < readable && !lines.AtEnd(); ++read) {
        const std::vector<AnsiString> fields = Fields(lines.Next(), wanted);
        if (IsBlank(fields)) {
            totalsFigures = byRate = false;
            continue;
        }
        if (std::exchange(totalsFigures, false) || byRate) {
            continue;
        }
        if (Trimmed(fields[NumberField]) == TotalsCaption) {
            totalsFigures = true;
            continue;
        }
        if (Trimmed(fields[NumberField]) == RatesCaption) {
            byRate = true;
            continue;
        }
        const TUserNumber number = ReadUserNumber(fields[NumberField]);
        if (!number.Read || number.Value < 1 || number.Value >= rows) {
            ++block.LeftOut;
            continue;
        }
        block.Rows.push_back({number.Value, FieldAt(fields, PriceField).value_or(AnsiString()),
                              FieldAt(fields, QuantityField).value_or(AnsiString()),
                              IsFilled(FieldAt(fields, MarkField)), IsFilled(FieldAt(fields, reducedAt))});
    }
    block.LeftOut += lines.CountRest();
    return block;
}

// A line a row, from the given row down, taking the price and quantity from the fields at the places given.
// Unless the columns are named, a field right of them has nowhere to go and is counted.
TPastedBlock ColumnRows(TLines& lines, std::optional<std::size_t> priceAt, std::optional<std::size_t> quantityAt,
                        int row, int rows, bool named, std::optional<std::size_t> reducedAt = std::nullopt) {
    TPastedBlock block;
    block.Named = named;
    const std::size_t wanted = std::max({priceAt.value_or(0), quantityAt.value_or(0), reducedAt.value_or(0)}) + 1;
    for (int r = row; r < rows && !lines.AtEnd(); ++r) {
        const std::vector<AnsiString> fields = Fields(lines.Next(), wanted, named ? nullptr : &block.Unplaced);
        std::optional<bool> reduced;
        if (reducedAt) {
            reduced = IsFilled(FieldAt(fields, reducedAt));
        }
        block.Rows.push_back({r, FieldAt(fields, priceAt), FieldAt(fields, quantityAt), std::nullopt, reduced});
    }
    block.LeftOut = lines.CountRest();
    return block;
}

} // namespace

TPastedBlock ReadPastedBlock(QStringView text, int col, int row, int rows) {
    // A text saved as UTF-8 for spreadsheets may begin with a byte-order mark.
    if (text.startsWith(QChar(0xFEFF))) {
        text = text.mid(1);
    }
    TLines lines(text);
    if (lines.AtEnd()) {
        return {};
    }
    const TLines fromTheTop = lines;
    const std::vector<AnsiString> captions = Fields(lines.Next(), CaptionFields);
    const std::optional<std::size_t> priceAt = ColumnNamed(captions, "単価");
    const std::optional<std::size_t> quantityAt = ColumnNamed(captions, "数量");
    const std::optional<std::size_t> reducedAt = ColumnNamed(captions, ReducedCaption);
    if (IsQuotationCaption(captions) || priceAt || quantityAt) {
        return IsQuotationCaption(captions) ? QuotationRows(lines, rows, reducedAt)
                                            : ColumnRows(lines, priceAt, quantityAt, row, rows, true, reducedAt);
    }
    lines = fromTheTop;
    return col == 1 ? ColumnRows(lines, 0, 1, row, rows, false) : ColumnRows(lines, std::nullopt, 0, row, rows, false);
}
