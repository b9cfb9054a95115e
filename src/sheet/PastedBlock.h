#pragma once

#include "platform/AnsiString.h"

#include <QStringView>

#include <cstddef>
#include <optional>
#include <vector>

// What a paste gives one row: texts for its price and quantity as they were pasted, its mark and its rate
// (true: the reduced one), each only where the block has one.
struct TPastedRow {
    int Row = 0;
    std::optional<AnsiString> Price;
    std::optional<AnsiString> Quantity;
    std::optional<bool> Marked;
    std::optional<bool> Reduced = std::nullopt;
};

struct TPastedBlock {
    std::vector<TPastedRow> Rows; // in the order of the lines
    std::size_t LeftOut = 0;      // lines that did not fit the sheet
    std::size_t Unplaced = 0;     // fields, not blank, right of the columns an unnamed block fills
    bool Named = false;           // read by its caption line: a quotation, or named columns
};

// Reads a text pasted on a sheet of item rows 1 to rows - 1 whose current cell is the price (col 1) or
// the quantity (col 2) of row `row`, as spreadsheets and this program write blocks:
// - Lines end in CR LF, LF or CR; an end at the very end starts no line. A line with a tab is
//   tab-separated; a line without one that is a single number with thousands separators is one field;
//   any other line is comma-separated, and a field in double quotes keeps its commas ("" is a quote).
// - The program's own quotation, known by its caption line, gives each row it names by number its price,
//   quantity, mark and rate (the standard one without a 軽減税率 column), wherever the current cell is;
//   blank lines, its two totals lines and its lines by rate are no rows.
// - A block whose first line names 単価 or 数量 columns gives those columns, and a 軽減税率 column too,
//   from the current row down.
// - Any other block gives the current column and, from the price, the quantity too, from the current
//   row down; a field a line lacks leaves its cell alone, and one right of those columns is counted.
// Lines beyond what the sheet can take are only counted, so the time a huge text costs beyond them
// is a scan for line ends.
TPastedBlock ReadPastedBlock(QStringView text, int col, int row, int rows);
