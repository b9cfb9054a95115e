#pragma once

#include <QWidget>

#include <array>

class QLineEdit;
class QTableWidget;
class QTableWidgetItem;

// Plain Qt windows that do what Kalnor's main window does, for the benchmarks to hold it against.

// The same widgets off Qt's shelf: a menu bar, four captions and read-only fields, a 100 × 3 table with the
// row numbers as its vertical header, and a status bar. A price or quantity typed into the table and
// committed sets the row's amount and the four fields, as the main window does.
class TablePeer : public QWidget {
public:
    TablePeer();
    QTableWidget* Table;
    std::array<QLineEdit*, 4> Fields{};

private:
    void Commit(QTableWidgetItem* item);
};

// The least plain Qt does to show a commit: the row's three cells and the four fields repainted, each a
// filled rectangle with its text, in the given fonts.
class IdealFloor : public QWidget {
public:
    IdealFloor(const QFont& cellFont, const QFont& fieldFont);
    void Show(long long price, long long quantity);

private:
    class Area;
    std::array<Area*, 7> Areas{};
};
