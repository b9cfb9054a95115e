/*
 * Turns a draft's content into bytes and back. The bytes start with one line: the prefix, the
 * percent-encoded file name and, when there is a stamp, five numbers, all separated by tabs. The
 * quotation bytes follow that line. ReadDraftContent keeps only a line with one field or six
 * numeric fields; anything else gives back the whole input as the quotation, with no file name and
 * no stamp.
 */
#include "app/DraftContent.h"

#include <QByteArray>
#include <QList>

#include <charconv>

namespace {

constexpr std::string_view FileLinePrefix = "Kalnor draft\t";

template <typename Number> bool ReadNumber(const QByteArray& Text, Number& Value) {
    const auto [end, failure] = std::from_chars(Text.constData(), Text.constData() + Text.size(), Value);
    // Only a field that is one number from end to end counts: in "12x" the parse stops before the
    // x, so the end check fails.
    return failure == std::errc() && end == Text.constData() + Text.size() && !Text.isEmpty();
}

} // namespace

// The path percent-encoded, so that any byte a file name may hold fits in the line; the stamp as numbers,
// or nothing where there is none.
std::string DraftBytes(const TDraftContent& Content) {
    std::string line(FileLinePrefix);
    line += QByteArray::fromStdString(Content.FileName).toPercentEncoding().toStdString();
    if (Content.Stamp) {
        const TFileStamp& stamp = *Content.Stamp;
        for (const long long number :
             {static_cast<long long>(stamp.Device), static_cast<long long>(stamp.Inode),
              static_cast<long long>(stamp.Size), static_cast<long long>(stamp.Modified.tv_sec),
              static_cast<long long>(stamp.Modified.tv_nsec)}) {
            line += '\t' + std::to_string(number);
        }
    }
    return line + "\n" + Content.Quotation;
}

TDraftContent ReadDraftContent(std::string_view Bytes) {
    const std::size_t end = Bytes.find('\n');
    // Without the prefix or a newline, the bytes are taken as the quotation of a sheet of no file.
    if (!Bytes.starts_with(FileLinePrefix) || end == std::string_view::npos) {
        return {{}, std::nullopt, std::string(Bytes)};
    }
    const QByteArray line(Bytes.data() + FileLinePrefix.size(), static_cast<qsizetype>(end - FileLinePrefix.size()));
    // Percent-encoding turns a tab in the name into %09, so fields[0] is always the whole name.
    const QList<QByteArray> fields = line.split('\t');
    TDraftContent content{QByteArray::fromPercentEncoding(fields[0]).toStdString(), std::nullopt,
                          std::string(Bytes.substr(end + 1))};
    long long device = 0, inode = 0, size = 0, seconds = 0, nanoseconds = 0;
    // For example, "Kalnor draft\ta.tsv\t2049\t131\t512\t40\t5\n" gives six fields and a stamp;
    // "Kalnor draft\ta.tsv\n" gives one field and no stamp.
    if (fields.size() == 6 && ReadNumber(fields[1], device) && ReadNumber(fields[2], inode) &&
        ReadNumber(fields[3], size) && ReadNumber(fields[4], seconds) && ReadNumber(fields[5], nanoseconds)) {
        content.Stamp = TFileStamp{static_cast<dev_t>(device),
                                   static_cast<ino_t>(inode),
                                   static_cast<off_t>(size),
                                   {static_cast<time_t>(seconds), static_cast<long>(nanoseconds)}};
    } else if (fields.size() != 1) {
        // Two to five fields, more than six, or a non-number among six: the line is not
        // well-formed, so it stays part of the quotation.
        return {{}, std::nullopt, std::string(Bytes)};
    }
    return content;
}
