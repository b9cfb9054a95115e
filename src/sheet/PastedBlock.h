#pragma once

#include "platform/AnsiString.h"

#include <QStringView>

#include <cstddef>
#include <vector>

// Lines pasted from a spreadsheet or a text, each as its fields.
struct TPastedBlock {
    std::vector<std::vector<AnsiString>> Lines;
    std::size_t LeftOut = 0; // lines beyond the ones taken
};

// Takes the first maxLines lines of the text and of each at most maxFields fields, and counts the lines
// left out. Lines end in CR LF, LF or CR, and an end at the very end starts no line. Fields are
// separated by tabs where the lines taken have any, else by commas; a field in double quotes keeps its
// commas, and "" in it is one quote. The time taken grows with the text only by a scan for line ends.
TPastedBlock ReadPastedBlock(QStringView text, std::size_t maxLines, std::size_t maxFields);
