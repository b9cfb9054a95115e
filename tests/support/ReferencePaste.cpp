/*
 * Works out by plain rules what pasting a text into the quotation sheet should give: the new
 * cells, the status message and each row's reduced-rate flag. A text laid out like the quotation's
 * own export, recognised by its first five captions, is placed by each line's row number. Any
 * other text fills rows downward from the pasted row, through named columns when the first line
 * names 単価 or 数量, and by position otherwise. Rows past LastRow and values that cannot be read or
 * placed are counted into the message.
 */
#include "support/ReferencePaste.h"

#include "support/ReferenceSheet.h"

#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

namespace Reference {

namespace {

constexpr int Columns = 4;
constexpr int LastRow = 100;

// One line's contribution to one row. A field that is nothing leaves that part of the row
// untouched.
struct Given {
    int Row;
    std::optional<std::string> Price, Quantity;
    std::optional<bool> Marked;
    std::optional<bool> Reduced; // true: at the reduced rate
};

// QString::trimmed strips every Unicode space, so full-width blanks go too.
std::string Trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

// A blank text reads as 0, so it is excluded here to count only texts that really hold a number.
bool IsNumber(const std::string& text) {
    return !Trimmed(text).empty() && ReadUserNumber(text).has_value();
}

// A quote opens quoting only at the start of a field, and inside quoting a doubled quote stands
// for one quote character; a quote anywhere else is kept as text. For example, "1,200",5 gives
// 1,200 and 5.
std::vector<std::string> CommaSeparated(const QString& line) {
    std::vector<std::string> fields{""};
    bool quoted = false;
    bool atStart = true;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted && c == QLatin1Char('"')) {
            if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                fields.back() += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (quoted) {
            fields.back() += QString(c).toStdString();
        } else if (c == QLatin1Char(',')) {
            fields.emplace_back();
            atStart = true;
            continue;
        } else if (c == QLatin1Char('"') && atStart) {
            quoted = true;
        } else {
            fields.back() += QString(c).toStdString();
        }
        atStart = false;
    }
    return fields;
}

// A tab anywhere makes tabs the only separator. A line with commas that reads whole as one number,
// such as 1,234,567, stays one field so its grouping commas are not split.
std::vector<std::string> LineFields(const QString& line) {
    if (line.contains(QLatin1Char('\t'))) {
        std::vector<std::string> fields;
        for (const QString& field : line.split(QLatin1Char('\t'))) {
            fields.push_back(field.toStdString());
        }
        return fields;
    }
    if (line.contains(QLatin1Char(',')) && IsNumber(line.toStdString())) {
        return {line.toStdString()};
    }
    return CommaSeparated(line);
}

std::optional<std::string> FieldAt(const std::vector<std::string>& fields, std::optional<std::size_t> at) {
    return at && *at < fields.size() ? std::optional(fields[*at]) : std::nullopt;
}

std::optional<std::size_t> Named(const std::vector<std::string>& captions, const std::string& name) {
    for (std::size_t i = 0; i < captions.size(); ++i) {
        if (Trimmed(captions[i]) == name) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace

Pasted Paste(const QString& text, int col, int row, std::vector<std::string> cells) {
    // No row starts at the reduced rate; the flags are indexed by row number, from 0 to LastRow.
    return Paste(text, col, row, std::move(cells), std::vector<bool>(LastRow + 1));
}

Pasted Paste(const QString& text, int col, int row, std::vector<std::string> cells, std::vector<bool> reduced) {
    const QString body = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text; // a byte-order mark is no text
    QString normalised = body;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (normalised.endsWith(QLatin1Char('\n'))) {
        normalised.chop(1);
    }
    // Every kind of line break becomes \n and one final break is dropped, so a trailing newline
    // adds no empty line. Only an empty body gives no lines at all.
    const QStringList lines = body.isEmpty() ? QStringList() : normalised.split(QLatin1Char('\n'));

    std::vector<Given> given;
    std::size_t leftOut = 0;
    std::size_t unplaced = 0; // fields right of the columns an unnamed block fills
    // The first line is read as captions in every case, even when it turns out to hold data.
    const std::vector<std::string> captions = lines.isEmpty() ? std::vector<std::string>() : LineFields(lines[0]);
    const std::vector<std::string> quotation{"番号", "単価", "数量", "金額", "小計対象"};
    std::vector<std::string> firstFive;
    for (std::size_t i = 0; i < std::min<std::size_t>(5, captions.size()); ++i) {
        firstFive.push_back(Trimmed(captions[i]));
    }
    const std::optional<std::size_t> priceAt = Named(captions, "単価"), quantityAt = Named(captions, "数量");
    const std::optional<std::size_t> reducedAt = Named(captions, "軽減税率");
    // A field that is not blank in the 軽減税率 column puts its row at the reduced rate.
    const auto reducedIn = [&](const std::vector<std::string>& fields) {
        return !Trimmed(FieldAt(fields, reducedAt).value_or("")).empty();
    };
    if (firstFive == quotation) {
        bool totalsFigures = false;
        bool byRate = false; // the lines under the captions of the lines by rate, up to a blank one
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> fields = LineFields(lines[i]);
            const bool blank = std::all_of(fields.begin(), fields.end(),
                                           [](const std::string& field) { return Trimmed(field).empty(); });
            if (blank) {
                totalsFigures = byRate = false;
                continue;
            }
            // After 合計 only the next line is skipped, because totalsFigures is cleared there.
            // After 税率, lines are skipped until a blank line resets byRate.
            if (totalsFigures || byRate) {
                totalsFigures = false;
                continue;
            }
            // LineFields always gives at least one field, so fields[0] exists.
            if (Trimmed(fields[0]) == "合計") {
                totalsFigures = true;
                continue;
            }
            if (Trimmed(fields[0]) == "税率") {
                byRate = true;
                continue;
            }
            const std::optional<Wide> number = ReadUserNumber(fields[0]);
            // A line whose first field is not a row number from 1 to LastRow counts as left out.
            if (!number || *number < 1 || *number > LastRow) {
                ++leftOut;
                continue;
            }
            // Missing price or quantity fields become empty text rather than nothing. The 小計対象
            // column sets or clears the mark in every such row.
            given.push_back({static_cast<int>(*number), FieldAt(fields, 1).value_or(""),
                             FieldAt(fields, 2).value_or(""), !Trimmed(FieldAt(fields, 4).value_or("")).empty(),
                             reducedIn(fields)});
        }
    } else {
        const bool named = priceAt || quantityAt;
        // With captions, the columns come from them and the captions line is skipped. Without
        // captions, a paste at column 1 takes price and then quantity from the first two fields,
        // while a paste at any other column takes only quantity, from the first field.
        const std::optional<std::size_t> price = named      ? priceAt
                                                 : col == 1 ? std::optional<std::size_t>(0)
                                                            : std::nullopt;
        const std::optional<std::size_t> quantity = named ? quantityAt : col == 1 ? 1 : 0;
        int r = row;
        for (qsizetype i = named ? 1 : 0; i < lines.size(); ++i, ++r) {
            if (r > LastRow) {
                ++leftOut;
                continue;
            }
            const std::vector<std::string> fields = LineFields(lines[i]);
            given.push_back({r, FieldAt(fields, price), FieldAt(fields, quantity), std::nullopt,
                             named && reducedAt ? std::optional(reducedIn(fields)) : std::nullopt});
            // For unnamed pastes only, non-blank fields to the right of the columns used are
            // counted as unplaced.
            for (std::size_t at = col == 1 ? 2 : 1; !named && at < fields.size(); ++at) {
                unplaced += Trimmed(fields[at]).empty() ? 0 : 1;
            }
        }
    }

    // A line counts when it carries a mark, a reduced rate, or a price or quantity that holds a
    // number.
    const auto gives = [](const Given& g) {
        return g.Marked.value_or(false) || g.Reduced.value_or(false) || (g.Price && IsNumber(*g.Price)) ||
               (g.Quantity && IsNumber(*g.Quantity));
    };
    // A value that cannot be read changes nothing; a blank one empties its cell in a row that is pasted.
    const auto readable = [](const std::optional<std::string>& value) {
        return value && ReadUserNumber(*value).has_value();
    };
    // With nothing to paste, the cells and flags come back unchanged.
    if (std::none_of(given.begin(), given.end(), gives) && leftOut == 0) {
        return {cells, "貼り付ける数値がありません", reduced};
    }
    if (std::none_of(given.begin(), given.end(), gives)) {
        return {cells, "0行を貼り付けました（入りきらない " + std::to_string(leftOut) + " 行）", reduced};
    }
    std::vector<bool> filled(LastRow + 1);
    std::size_t unread = 0;
    for (const Given& g : given) {
        // Unreadable values are counted even in lines that give nothing.
        unread += (g.Price && !readable(g.Price)) + (g.Quantity && !readable(g.Quantity));
        if (!gives(g)) {
            continue;
        }
        // Each row takes four strings: the row label, the price, the quantity and the amount.
        const std::size_t at = static_cast<std::size_t>(g.Row * Columns);
        if (readable(g.Price)) {
            cells[at + 1] = CellText(*ReadUserNumber(*g.Price));
        }
        if (readable(g.Quantity)) {
            cells[at + 2] = CellText(*ReadUserNumber(*g.Quantity));
        }
        if (g.Marked) {
            cells[at] = (*g.Marked ? "* " : "") + std::to_string(g.Row);
        }
        if (g.Reduced) {
            reduced[static_cast<std::size_t>(g.Row)] = *g.Reduced;
        }
        // The amount is worked from the cells after the update, so a value already in the row
        // still counts. For example, a kept price of 1200 and a pasted quantity of 3 give 3600.
        const Wide price = ReadUserNumber(cells[at + 1]).value_or(0);
        const Wide quantity = ReadUserNumber(cells[at + 2]).value_or(0);
        cells[at + 3] = CellText(price * quantity);
        filled[static_cast<std::size_t>(g.Row)] = true;
    }
    // Counts distinct rows, so a row given by two lines counts once.
    std::string message = std::to_string(std::count(filled.begin(), filled.end(), true)) + "行を貼り付けました";
    std::vector<std::string> details;
    if (unread > 0) {
        details.push_back("読めない値 " + std::to_string(unread) + " 個");
    }
    if (unplaced > 0) {
        details.push_back("入りきらない値 " + std::to_string(unplaced) + " 個");
    }
    if (leftOut > 0) {
        details.push_back("入りきらない " + std::to_string(leftOut) + " 行");
    }
    for (std::size_t i = 0; i < details.size(); ++i) {
        // The details go inside full-width parentheses, separated by 、, for example
        // 2行を貼り付けました（読めない値 1 個、入りきらない 3 行）.
        message += (i == 0 ? "（" : "、") + details[i] + (i + 1 == details.size() ? "）" : "");
    }
    return {cells, message, reduced};
}

} // namespace Reference
