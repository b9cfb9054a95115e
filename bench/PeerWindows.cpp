/*
 * Builds two plain Qt windows for comparison. TablePeer lays out a menu bar, captions, read-only
 * fields, a 100-row table and a status bar at fixed geometry. Each price or quantity edit rewrites
 * that row's amount and then rescans all rows for the four totals. IdealFloor places three painted
 * cells and four total fields, which are painted areas or frameless line edits depending on
 * Fields, and Show fills all seven from one price and quantity. Both windows format numbers
 * through Grouped.
 */
#include "PeerWindows.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTableWidget>

namespace {

constexpr int Rows = 100;

// Inserts a comma every three digits from the right, stopping before a leading minus: -1234567
// (size 8) gets commas at 5 and 2, giving "-1,234,567"; -123 stops at once.
QString Grouped(long long value) {
    QString digits = QString::number(value);
    for (int at = digits.size() - 3; at > (value < 0 ? 1 : 0); at -= 3) {
        digits.insert(at, QLatin1Char(','));
    }
    return digits;
}

} // namespace

TablePeer::TablePeer() {
    auto* menu = new QMenuBar(this);
    for (const char* title : {"File", "Edit", "Option", "Help"}) {
        menu->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
    }
    auto* client = new QWidget(this);
    client->setGeometry(0, menu->sizeHint().height(), 392, 254);
    for (int i = 0; i < 4; ++i) {
        (new QLabel(QStringLiteral("Label"), client))->setGeometry(12 + 192 * (i % 2), 11 + 24 * (i / 2), 24, 12);
        Fields[i] = new QLineEdit(client);
        Fields[i]->setReadOnly(true);
        Fields[i]->setGeometry(48 + 192 * (i % 2), 7 + 24 * (i / 2), 137, 20);
    }
    Table = new QTableWidget(Rows, 3, client);
    Table->setGeometry(0, 57, 392, 178);
    for (int r = 0; r < Rows; ++r) {
        Table->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r + 1)));
    }
    auto* status = new QStatusBar(client);
    status->setGeometry(0, 235, 392, 19);
    status->addWidget(new QLabel(QStringLiteral("Ready")));
    setFixedSize(392, 254 + menu->sizeHint().height());
    connect(Table, &QTableWidget::itemChanged, this, &TablePeer::Commit);
}

// The amount of the item's row, then the totals of all rows, the marked ones (a "*" in the header) apart.
void TablePeer::Commit(QTableWidgetItem* item) {
    const int row = item->row();
    // Writing the amount cell below emits itemChanged again; returning on column 2 keeps that from
    // recursing.
    if (item->column() == 2) {
        return;
    }
    const auto number = [this, row](int col) {
        const QTableWidgetItem* cell = Table->item(row, col);
        return cell ? cell->text().toLongLong() : 0;
    };
    // Missing cells and unparsable text both count as 0.
    const long long amount = number(0) * number(1);
    QTableWidgetItem* amountItem = Table->item(row, 2);
    if (!amountItem) {
        Table->setItem(row, 2, amountItem = new QTableWidgetItem);
    }
    // A zero amount leaves the cell blank, not "0".
    amountItem->setText(amount ? Grouped(amount) : QString());
    long long total = 0;
    long long subtotal = 0;
    for (int r = 0; r < Rows; ++r) {
        const QTableWidgetItem* cell = Table->item(r, 2);
        // Amounts are stored grouped, so the commas must go before parsing.
        const long long value = cell ? cell->text().remove(QLatin1Char(',')).toLongLong() : 0;
        total += value;
        // The constructor gives every row a header item, so this never dereferences null.
        if (Table->verticalHeaderItem(r)->text().startsWith(QLatin1Char('*'))) {
            subtotal += value;
        }
    }
    // The tax is kept in hundredths to print two decimals: a total of 12345 gives 61725, shown as
    // "617.25".
    const long long taxHundredths = total * 5; // at 5 %
    Fields[0]->setText(Grouped(total));
    Fields[1]->setText(Grouped(taxHundredths / 100) + QLatin1Char('.') + QString::number(taxHundredths % 100));
    Fields[2]->setText(Grouped(total + taxHundredths / 100));
    // With no marked amount the subtotal field stays blank.
    Fields[3]->setText(subtotal ? Grouped(subtotal) : QString());
}

class IdealFloor::Area : public QWidget {
public:
    Area(QWidget* parent, const QRect& place, const QFont& font, const QColor& background)
        : QWidget(parent), FBackground(background) {
        setGeometry(place);
        setFont(font);
        // paintEvent fills the whole rectangle, so Qt may skip erasing the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void SetText(const QString& text) {
        FText = text;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), FBackground);
        painter.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, FText);
    }

private:
    QColor FBackground;
    QString FText;
};

IdealFloor::IdealFloor(const QFont& cellFont, const QFont& fieldFont, Fields fields) {
    setFixedSize(392, 280);
    for (int i = 0; i < 3; ++i) {
        // Cells are price, quantity and amount; only the amount cell is cyan.
        Cells[i] = new Area(this, QRect(81 + 81 * i, 124, 80, 16), cellFont, i == 2 ? Qt::cyan : Qt::white);
    }
    const QColor base = palette().color(QPalette::Button);
    for (int i = 0; i < 4; ++i) {
        const QRect place(48 + 192 * (i % 2), 33 + 24 * (i / 2), 137, 20);
        if (fields == Fields::Painted) {
            Area* area = new Area(this, place, fieldFont, base);
            // Hiding the field kind behind a function lets Show write either kind the same way.
            SetField[i] = [area](const QString& text) { area->SetText(text); };
        } else {
            auto* field = new QLineEdit(this);
            field->setGeometry(place);
            field->setFrame(false);
            field->setReadOnly(true);
            field->setFont(fieldFont);
            QPalette colours = field->palette();
            colours.setColor(QPalette::Base, base);
            field->setPalette(colours);
            SetField[i] = [field](const QString& text) { field->setText(text); };
        }
    }
}

void IdealFloor::Show(long long price, long long quantity) {
    const long long amount = price * quantity;
    Cells[0]->SetText(Grouped(price));
    Cells[1]->SetText(Grouped(quantity));
    Cells[2]->SetText(Grouped(amount));
    SetField[0](Grouped(amount));
    // Integer division truncates the tax: an amount of 8638 gives 43190 / 100 = 431.
    SetField[1](Grouped(amount * 5 / 100));
    SetField[2](Grouped(amount + amount * 5 / 100));
    SetField[3](Grouped(amount));
}
