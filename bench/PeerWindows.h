#pragma once

#include <QWidget>

#include <array>
#include <functional>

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

// The least plain Qt does to show a commit: the row's three cells repainted, each a filled rectangle with
// its text, and the four totals shown either the same way or, as a screen reader needs them, in read-only
// line edits (frameless, the cheapest kind).
class IdealFloor : public QWidget {
public:
    enum class Fields { Painted, LineEdits };
    IdealFloor(const QFont& cellFont, const QFont& fieldFont, Fields fields);
    void Show(long long price, long long quantity);

private:
    class Area;
    std::array<Area*, 3> Cells{};
    std::array<std::function<void(const QString&)>, 4> SetField;
};
