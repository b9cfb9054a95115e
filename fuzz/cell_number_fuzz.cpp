// Any bytes as a cell text: the sheet's 32- and 64-bit readings, and its reading of a number a user typed
// or pasted, agree with the tests' plain second reading, both on the value and on whether the reading
// fails, and a value read writes back as its canonical text. The same bytes pasted as a block are read
// without a fault.

#include "platform/SysUtils.h"
#include "sheet/CellNumbers.h"
#include "sheet/PastedBlock.h"
#include "sheet/UserNumber.h"
#include "support/ReferenceSheet.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Two different defaults tell a failed reading from a text that holds the default.
template <typename Read> void Check(const AnsiString& text, int bits, Read read) {
    const std::optional<Reference::Wide> expected = Reference::ReadInteger(text, bits);
    if (read(text, 0) != expected.value_or(0) || read(text, 7) != expected.value_or(7)) {
        std::abort();
    }
    if (expected && IntToStr(read(text, 0)) != (*expected == 0 ? "0" : Reference::CellText(*expected))) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const AnsiString text(reinterpret_cast<const char*>(data), size);
    Check(text, 32, [](const AnsiString& s, int fallback) { return StrToIntDef(s, fallback); });
    Check(text, 64, [](const AnsiString& s, int fallback) { return StrToInt64Def(s, fallback); });
    if (ReadCellNumber(text) != Reference::ReadInteger(text, 32).value_or(0) ||
        ReadAmount(text) != Reference::ReadInteger(text, 64).value_or(0)) {
        std::abort();
    }
    const TUserNumber typed = ReadUserNumber(text);
    const std::optional<Reference::Wide> expected = Reference::ReadUserNumber(text);
    if (typed.Read != expected.has_value() || typed.Value != expected.value_or(0)) {
        std::abort();
    }
    for (int col : {1, 2}) {
        const TPastedBlock block =
            ReadPastedBlock(QString::fromUtf8(text.data(), static_cast<qsizetype>(size)), col, 50, 101);
        for (const TPastedRow& row : block.Rows) {
            if (row.Row < 1 || row.Row > 100) {
                std::abort();
            }
        }
    }
    return 0;
}
