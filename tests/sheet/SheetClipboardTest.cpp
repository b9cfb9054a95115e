#include "support/SheetFixture.h"

#include "platform/InplaceEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>

namespace {

using FieldTexts = std::array<AnsiString, 4>;

QString Clipboard() {
    return QApplication::clipboard()->text();
}

class ClipboardTest : public SheetTest {
protected:
    void GoTo(int col, int row) {
        ClickCell(col, row);
        ASSERT_EQ(Grid()->Col(), col);
        ASSERT_EQ(Grid()->Row(), row);
    }
    void Paste(const QString& text) {
        QApplication::clipboard()->setText(text);
        Press(Qt::Key_V, Qt::ControlModifier);
    }
    QString Status() const { return Form->StbInfo->currentMessage(); }
    // Every row's amount is its price × quantity and the cells are canonical.
    void ExpectRowsAddUp() const {
        for (int r = 1; r <= 100; ++r) {
            const AnsiString price = Cell(1, r), quantity = Cell(2, r), amount = Cell(3, r);
            const long long product =
                (price.empty() ? 0 : std::stoll(price)) * (quantity.empty() ? 0 : std::stoll(quantity));
            EXPECT_EQ(amount, product ? std::to_string(product) : "") << "row " << r;
        }
    }
};

TEST_F(ClipboardTest, TheQuotationGoesOutAsTextAndAsATable) {
    Enter(1, 3, QStringLiteral("1200"));
    Enter(2, 3, QStringLiteral("3"));
    Enter(1, 5, QStringLiteral("7"));
    Enter(2, 5, QStringLiteral("11"));
    DoubleClickCell(0, 5);
    ClickCell(1, 3);
    Type(QStringLiteral("1300")); // an open edit, committed by the copy
    Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Grid()->EditorMode());
    EXPECT_EQ(Cell(3, 3), "3900");
    EXPECT_EQ(Clipboard().toStdString(), "番号\t単価\t数量\t金額\t小計対象\r\n"
                                         "3\t1300\t3\t3900\t\r\n"
                                         "5\t7\t11\t77\t*\r\n"
                                         "\r\n"
                                         "合計\t税額\t総計\t小計\r\n"
                                         "3977\t198.85\t4175.85\t77\r\n");
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasHtml());
    EXPECT_TRUE(data->html().contains(QStringLiteral("<td>5</td><td>7</td><td>11</td><td>77</td><td>*</td>")));
}

TEST_F(ClipboardTest, CtrlCCopiesTheCellAsShownOrInTheEditorWhatIsSelected) {
    Enter(1, 2, QStringLiteral("1234567"));
    GoTo(1, 2);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("1,234,567"));
    EXPECT_FALSE(Grid()->EditorMode());

    Press(Qt::Key_F2);
    ASSERT_TRUE(Grid()->EditorMode());
    Grid()->InplaceEditor()->setSelection(0, 3);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("123"));
}

TEST_F(ClipboardTest, ABlockFillsPricesAndQuantitiesDownwardsEachRowCommitted) {
    Enter(1, 6, QStringLiteral("5")); // overwritten
    GoTo(1, 5);
    Paste(QStringLiteral("1200\t3\r\n45\t6\r\n0010\tx\r\n"));
    EXPECT_FALSE(Grid()->EditorMode());
    const struct {
        int Row;
        const char *Price, *Quantity, *Amount;
    } rows[] = {{5, "1200", "3", "3600"}, {6, "45", "6", "270"}, {7, "10", "", ""}};
    for (const auto& r : rows) {
        EXPECT_EQ(Cell(1, r.Row), r.Price) << r.Row;
        EXPECT_EQ(Cell(2, r.Row), r.Quantity) << r.Row;
        EXPECT_EQ(Cell(3, r.Row), r.Amount) << r.Row;
    }
    EXPECT_EQ(Fields(), (FieldTexts{"3,870", "193.5", "4,063.5", ""}));
    EXPECT_EQ(Status(), QString::fromUtf8("3 行を貼り付けました"));
    EXPECT_EQ((std::pair{Grid()->Col(), Grid()->Row()}), (std::pair{1, 5})) << "the current cell stays";
    ExpectRowsAddUp();
}

TEST_F(ClipboardTest, WhatLiesBelowTheLastRowOrRightOfTheQuantityIsLeftOut) {
    GoTo(1, 99);
    Paste(QStringLiteral("1,2,999\n3,4,999\n5,6\n7,8\n9,10\n"));
    EXPECT_EQ(Cell(1, 99), "1");
    EXPECT_EQ(Cell(2, 100), "4");
    EXPECT_EQ(Cell(3, 99), "2") << "the amount is the product, not the third field";
    EXPECT_EQ(Cell(3, 100), "12");
    EXPECT_EQ(Status(), QString::fromUtf8("2 行を貼り付け、3 行を省きました"));
    ExpectRowsAddUp();

    QLabel* ready = Form->StbInfo->findChild<QLabel*>();
    ASSERT_NE(ready, nullptr);
    EXPECT_FALSE(ready->isVisible()) << "the message stands in for ﾚﾃﾞｨ";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status().isEmpty() && ready->isVisible(); }, 8000));
}

TEST_F(ClipboardTest, ASingleColumnFillsOnlyTheCurrentColumn) {
    Enter(1, 2, QStringLiteral("100"));
    Enter(1, 3, QStringLiteral("200"));
    GoTo(2, 2);
    Paste(QStringLiteral("4\n5\t6\t7\n"));
    EXPECT_EQ(Cell(1, 2), "100");
    EXPECT_EQ(Cell(2, 2), "4");
    EXPECT_EQ(Cell(3, 2), "400");
    EXPECT_EQ(Cell(1, 3), "200") << "a quantity paste never writes the price";
    EXPECT_EQ(Cell(2, 3), "5");
    EXPECT_EQ(Fields()[0], "1,400");

    GoTo(1, 2);
    Paste(QStringLiteral("9\n"));
    EXPECT_EQ(Cell(1, 2), "9");
    EXPECT_EQ(Cell(2, 2), "4") << "one column pasted at the price leaves the quantity";
    ExpectRowsAddUp();
}

TEST_F(ClipboardTest, InTheEditorCtrlVPastesIntoTheTextAndAnEmptyClipboardDoesNothing) {
    GoTo(1, 4);
    Type(QStringLiteral("1"));
    QApplication::clipboard()->setText(QStringLiteral("23\t4"));
    Press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(Grid()->EditorMode());
    EXPECT_EQ(Grid()->InplaceEditor()->text(), QStringLiteral("123\t4"));
    Press(Qt::Key_Escape);

    Paste(QString());
    EXPECT_EQ(Cell(1, 4), "");
    EXPECT_TRUE(Status().isEmpty());
}

} // namespace
