#include "sheet/QuotationFile.h"

#include <QByteArray>
#include <QStringDecoder>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

std::string QuotationFileBytes(const QString& Text) {
    const QByteArray utf8 = Text.toUtf8();
    return std::string(ByteOrderMark) + std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

std::optional<TPastedBlock> ReadQuotationFile(std::string_view Bytes, int Rows) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArrayView(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    if (decoder.hasError()) {
        return std::nullopt;
    }
    TPastedBlock block = ReadPastedBlock(text, 1, 1, Rows);
    if (!block.Named) {
        return std::nullopt;
    }
    return block;
}
