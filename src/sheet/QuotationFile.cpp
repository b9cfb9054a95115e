/*
 * Writes quotation text as UTF-8 file bytes behind a byte-order mark, and reads such files back.
 * Reading decodes the bytes (UTF-16 by its mark, else UTF-8, else CP932). It then parses the
 * result as a paste on row 1's price, and keeps only blocks read by their caption line.
 * IsQuotationFileAsWritten compares the start of the bytes with the caption lines that
 * QuotationText and QuotationFileBytes produce.
 */
#include "sheet/QuotationFile.h"

#include "sheet/Quotation.h"

#include <QByteArray>
#include <QStringDecoder>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Any invalid byte sequence gives nullopt, so the caller can try another encoding.
std::optional<QString> Decoded(QStringDecoder&& Decoder, std::string_view Bytes) {
    QString text = Decoder.decode(QByteArrayView(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    if (Decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// UTF-16 is known by its byte-order mark, as Excel's 「Unicode テキスト」 has one; Excel's CSV is in
// Windows' Shift_JIS, which UTF-8 bytes almost never are, so UTF-8 is tried first, and alone after its mark.
std::optional<QString> FileText(std::string_view Bytes) {
    if (Bytes.starts_with("\xFF\xFE")) {
        return Decoded(QStringDecoder(QStringDecoder::Utf16LE), Bytes);
    }
    if (Bytes.starts_with("\xFE\xFF")) {
        return Decoded(QStringDecoder(QStringDecoder::Utf16BE), Bytes);
    }
    std::optional<QString> utf8 = Decoded(QStringDecoder(QStringDecoder::Utf8), Bytes);
    // With a UTF-8 mark present, failing UTF-8 gives nullopt instead of a CP932 attempt.
    if (utf8 || Bytes.starts_with(ByteOrderMark)) {
        return utf8;
    }
    return Decoded(QStringDecoder("CP932"), Bytes);
}

} // namespace

std::string QuotationFileBytes(const QString& Text) {
    const QByteArray utf8 = Text.toUtf8();
    return std::string(ByteOrderMark) + std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

bool IsQuotationFileAsWritten(std::string_view Bytes) {
    const auto captionLine = [](const std::vector<TQuotationRow>& rows) {
        const QString text = QuotationText(rows, {});
        return QuotationFileBytes(text.left(text.indexOf(QLatin1Char('\n')) + 1));
    };
    // Built once, on the first call: the mark plus the caption line through its CR LF, without and
    // with the 軽減税率 column.
    static const std::string oneRate = captionLine({}), twoRates = captionLine({{1, {}, {}, {}, false, true}});
    return Bytes.starts_with(oneRate) || Bytes.starts_with(twoRates);
}

std::optional<TPastedBlock> ReadQuotationFile(std::string_view Bytes, int Rows) {
    const std::optional<QString> text = FileText(Bytes);
    if (!text) {
        return std::nullopt;
    }
    // Column 1 and row 1 let named columns fill from row 1, while quotation rows go by their
    // numbers.
    TPastedBlock block = ReadPastedBlock(*text, 1, 1, Rows);
    if (!block.Named) {
        return std::nullopt;
    }
    return block;
}
