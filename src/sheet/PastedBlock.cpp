#include "sheet/PastedBlock.h"

#include "platform/QtText.h"

#include <algorithm>

namespace {

// Where the line starting at from ends, and where the next one starts.
struct TLineEnd {
    qsizetype End;
    qsizetype Next;
};

TLineEnd LineEnd(QStringView text, qsizetype from) {
    qsizetype at = from;
    while (at < text.size() && text[at] != QLatin1Char('\n') && text[at] != QLatin1Char('\r')) {
        ++at;
    }
    if (at == text.size()) {
        return {at, at};
    }
    const bool crlf = text[at] == QLatin1Char('\r') && at + 1 < text.size() && text[at + 1] == QLatin1Char('\n');
    return {at, at + (crlf ? 2 : 1)};
}

std::vector<AnsiString> TabFields(QStringView line, std::size_t maxFields) {
    std::vector<AnsiString> fields;
    qsizetype from = 0;
    while (fields.size() < maxFields) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'), from);
        fields.push_back(FromQString(line.mid(from, tab < 0 ? -1 : tab - from).toString()));
        if (tab < 0) {
            break;
        }
        from = tab + 1;
    }
    return fields;
}

std::vector<AnsiString> CommaFields(QStringView line, std::size_t maxFields) {
    std::vector<AnsiString> fields;
    qsizetype at = 0;
    while (fields.size() < maxFields) {
        QString field;
        if (at < line.size() && line[at] == QLatin1Char('"')) {
            for (++at; at < line.size(); ++at) {
                if (line[at] == QLatin1Char('"')) {
                    if (at + 1 < line.size() && line[at + 1] == QLatin1Char('"')) {
                        ++at;
                    } else {
                        ++at;
                        break;
                    }
                }
                field += line[at];
            }
        }
        const qsizetype comma = line.indexOf(QLatin1Char(','), at);
        field += line.mid(at, comma < 0 ? -1 : comma - at);
        fields.push_back(FromQString(field));
        if (comma < 0) {
            break;
        }
        at = comma + 1;
    }
    return fields;
}

} // namespace

TPastedBlock ReadPastedBlock(QStringView text, std::size_t maxLines, std::size_t maxFields) {
    std::vector<QStringView> taken;
    qsizetype from = 0;
    while (from < text.size() && taken.size() < maxLines) {
        const TLineEnd end = LineEnd(text, from);
        taken.push_back(text.mid(from, end.End - from));
        from = end.Next;
    }
    TPastedBlock block;
    while (from < text.size()) {
        from = LineEnd(text, from).Next;
        ++block.LeftOut;
    }
    const bool tabs =
        std::any_of(taken.begin(), taken.end(), [](QStringView line) { return line.contains(QLatin1Char('\t')); });
    for (QStringView line : taken) {
        block.Lines.push_back(tabs ? TabFields(line, maxFields) : CommaFields(line, maxFields));
    }
    return block;
}
