#include "sheet/EntryMessages.h"

#include "platform/QtText.h"

#include <QStringList>

namespace {

// Enough of a long text to recognise it by.
constexpr qsizetype ShownCharacters = 16;

QString Shortened(const QString& text) {
    return text.size() <= ShownCharacters ? text : text.left(ShownCharacters) + QChar(u'…');
}

// 「…（読めない値 1 個、入りきらない値 1 個、入りきらない 2 行）」 where anything was left out.
QString WithDetails(const QString& message, std::size_t valuesUnread, std::size_t valuesUnplaced,
                    std::size_t linesLeftOut) {
    QStringList details;
    if (valuesUnread > 0) {
        details << ToQString("読めない値 %1 個").arg(valuesUnread);
    }
    if (valuesUnplaced > 0) {
        details << ToQString("入りきらない値 %1 個").arg(valuesUnplaced);
    }
    if (linesLeftOut > 0) {
        details << ToQString("入りきらない %1 行").arg(linesLeftOut);
    }
    return details.isEmpty() ? message : message + ToQString("（%1）").arg(details.join(ToQString("、")));
}

} // namespace

QString UnreadableMessage(const QString& text, int row, int col) {
    // In one pass, so that a "%2" in the text stays as it is.
    return ToQString("'%1' は数値として読めません（%2行目の%3）")
        .arg(Shortened(text), QString::number(row), ToQString(col == 1 ? "単価" : "数量"));
}

QString PastedMessage(std::size_t rowsFilled, std::size_t valuesUnread, std::size_t valuesUnplaced,
                      std::size_t linesLeftOut) {
    return WithDetails(ToQString("%1行を貼り付けました").arg(rowsFilled), valuesUnread, valuesUnplaced, linesLeftOut);
}

QString OpenedMessage(const QString& name, std::size_t rowsFilled, std::size_t valuesUnread, std::size_t linesLeftOut) {
    // In one pass, so that a "%2" in the name stays as it is.
    return WithDetails(ToQString("%1 を開きました（%2行）").arg(name, QString::number(rowsFilled)), valuesUnread, 0,
                       linesLeftOut);
}

QString NothingToPasteMessage() {
    return ToQString("貼り付ける数値がありません");
}
