#pragma once

#include <QString>

#include <cstddef>

// What the status bar tells of a user's entry, paste or opened file: never more than happened.

// A typed price (column 1) or quantity (column 2) that could not be read as a number, and was emptied.
QString UnreadableMessage(const QString& text, int row, int col);

// A block pasted: the rows it gave a value, the values it could not read or place, the lines beyond the sheet.
QString PastedMessage(std::size_t rowsFilled, std::size_t valuesUnread, std::size_t valuesUnplaced,
                      std::size_t linesLeftOut);

QString NothingToPasteMessage();

// A quotation file opened: its name and what it gave the sheet.
QString OpenedMessage(const QString& name, std::size_t rowsFilled, std::size_t valuesUnread, std::size_t linesLeftOut);
