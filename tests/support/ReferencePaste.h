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
    std::vector<bool> Reduced; // by row number: at the reduced rate
};

// The sheet after the text is pasted with the current cell at (col, row) on a sheet of 100 item rows, each
// row's rate as reduced gives it (by row number) before.
Pasted Paste(const QString& text, int col, int row, std::vector<std::string> cells, std::vector<bool> reduced);
// The same on a sheet whose rows are all at the standard rate.
Pasted Paste(const QString& text, int col, int row, std::vector<std::string> cells);

} // namespace Reference
