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

std::vector<AnsiString> TabFields(QStringView line, std::size_t maxFields) {
    std::vector<AnsiString> fields;
    qsizetype from = 0;
    while (fields.size() < maxFields) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'), from);
        fields.push_back(FromQString(line.mid(from, tab < 0 ? -1 : tab - from).toString()));
        if (tab < 0) {
            break;
        }
        from = tab + 1;
    }
    return fields;
}

std::vector<AnsiString> CommaFields(QStringView line, std::size_t maxFields) {
    std::vector<AnsiString> fields;
    qsizetype at = 0;
    while (fields.size() < maxFields) {
        QString field;
        if (at < line.size() && line[at] == QLatin1Char('"')) {
            for (++at; at < line.size(); ++at) {
                if (line[at] == QLatin1Char('"')) {
                    if (at + 1 < line.size() && line[at + 1] == QLatin1Char('"')) {
                        ++at;
                    } else {
                        ++at;
                        break;
                    }
                }
                field += line[at];
            }
        }
        const qsizetype comma = line.indexOf(QLatin1Char(','), at);
        field += line.mid(at, comma < 0 ? -1 : comma - at);
        fields.push_back(FromQString(field));
        if (comma < 0) {
            break;
        }
        at = comma + 1;
    }
    return fields;
}

std::vector<AnsiString> Fields(QStringView line, std::size_t maxFields) {
    if (line.contains(QLatin1Char('\t'))) {
        return TabFields(line, maxFields);
    }
    // A spreadsheet copies a formatted number so; a CSV line quotes a field that holds commas.
    if (line.contains(QLatin1Char(','))) {
        AnsiString whole = FromQString(line.toString());
        if (IsUserNumber(whole)) {
            return {std::move(whole)};
        }
    }
    return CommaFields(line, maxFields);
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

// Rows named by number; a number that is no row of the sheet leaves its line out.
TPastedBlock QuotationRows(TLines& lines, int rows) {
    TPastedBlock block;
    // Lines enough for every row, its blank lines and its totals; the rest are only counted.
    const std::size_t readable = 4 * static_cast<std::size_t>(rows);
    bool totalsFigures = false; // the line after the totals' captions
    for (std::size_t read = 0; read < readable && !lines.AtEnd(); ++read) {
        const std::vector<AnsiString> fields = Fields(lines.Next(), QuotationCaptions.size());
        if (std::exchange(totalsFigures, false) || IsBlank(fields)) {
            continue;
        }
        if (Trimmed(fields[NumberField]) == TotalsCaption) {
            totalsFigures = true;
            continue;
        }
        const TUserNumber number = ReadUserNumber(fields[NumberField]);
        if (!number.Read || number.Value < 1 || number.Value >= rows) {
            ++block.LeftOut;
            continue;
        }
        const AnsiString mark = FieldAt(fields, MarkField).value_or(AnsiString());
        block.Rows.push_back({number.Value, FieldAt(fields, PriceField).value_or(AnsiString()),
                              FieldAt(fields, QuantityField).value_or(AnsiString()), !Trimmed(mark).empty()});
    }
    block.LeftOut += lines.CountRest();
    return block;
}

// A line a row, from the given row down, taking the price and quantity from the fields at the places given.
TPastedBlock ColumnRows(TLines& lines, std::optional<std::size_t> priceAt, std::optional<std::size_t> quantityAt,
                        int row, int rows) {
    TPastedBlock block;
    const std::size_t wanted = std::max(priceAt.value_or(0), quantityAt.value_or(0)) + 1;
    for (int r = row; r < rows && !lines.AtEnd(); ++r) {
        const std::vector<AnsiString> fields = Fields(lines.Next(), wanted);
        block.Rows.push_back({r, FieldAt(fields, priceAt), FieldAt(fields, quantityAt), std::nullopt});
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
    if (IsQuotationCaption(captions) || priceAt || quantityAt) {
        TPastedBlock block = IsQuotationCaption(captions) ? QuotationRows(lines, rows)
                                                          : ColumnRows(lines, priceAt, quantityAt, row, rows);
        block.Named = true;
        return block;
    }
    lines = fromTheTop;
    return col == 1 ? ColumnRows(lines, 0, 1, row, rows) : ColumnRows(lines, std::nullopt, 0, row, rows);
}
