#pragma once

#include <QString>

#include <cstddef>

// What the status bar tells of a user's entry, paste or opened file: never more than happened.

// A price (column 1) or quantity (column 2) that could not be read as a number, and was emptied.
QString UnreadableMessage(const QString& text, int row, int col);

QString PastedMessage(std::size_t rowsFilled, std::size_t valuesUnread, std::size_t linesLeftOut);

QString NothingToPasteMessage();

// A quotation file opened: its name and what it gave the sheet.
QString OpenedMessage(const QString& name, std::size_t rowsFilled, std::size_t valuesUnread, std::size_t linesLeftOut);
