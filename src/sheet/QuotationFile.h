#pragma once

// A quotation kept as a file: the text that 見積をコピー copies, in UTF-8 with a byte-order mark so
// that a spreadsheet shows its Japanese captions.

#include "sheet/PastedBlock.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

std::string QuotationFileBytes(const QString& Text);

// Whether the bytes begin as this program writes a quotation file: only such a file is saved over, since a
// save writes the quotation's form and would drop what another form holds beyond it.
bool IsQuotationFileAsWritten(std::string_view Bytes);

// The rows a file's bytes give a sheet of item rows 1 to Rows - 1: those of a quotation, or of a block
// whose first line names its 単価 or 数量 columns, from row 1 down, tab- or comma-separated. The text is
// UTF-8 (with or without a byte-order mark), UTF-16 with a byte-order mark, or else Shift_JIS as Windows
// writes it (CP932). Nothing for anything else, such as bytes that are none of these.
std::optional<TPastedBlock> ReadQuotationFile(std::string_view Bytes, int Rows);
