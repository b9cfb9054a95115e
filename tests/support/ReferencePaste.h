#pragma once

// A second, plain account of what a paste does to the sheet, written from the rules rather than from the
// program's code: how a block's lines and fields are read, which rows they fill, and what the status bar
// then says.

#include <QString>

#include <string>
#include <vector>

namespace Reference {

struct Pasted {
    std::vector<std::string> Cells; // row by row, four columns each, the header row first
    std::string Message;
};

// The sheet after the text is pasted with the current cell at (col, row) on a sheet of 100 item rows.
Pasted Paste(const QString& text, int col, int row, std::vector<std::string> cells);

} // namespace Reference
