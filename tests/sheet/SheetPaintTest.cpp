#include "support/SheetFixture.h"

#include "platform/Graphics.h"

#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

class SheetPaintTest : public SheetTest {
protected:
    QImage Shot() const { return Grid()->viewport()->grab().toImage(); }

    // A pixel inside the cell, away from its text and the focus rectangle.
    static QColor Background(const QImage& image, const TRect& rect) {
        return image.pixelColor(rect.Left + 3, rect.Bottom - 2);
    }

    // The columns of the cell in which some pixel differs from the background.
    static std::pair<int, int> InkSpan(const QImage& image, const TRect& rect, const QColor& background) {
        int first = -1;
        int last = -1;
        for (int x = rect.Left; x < rect.Right; ++x) {
            for (int y = rect.Top + 1; y < rect.Bottom - 1; ++y) {
                if (image.pixelColor(x, y) != background) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        return {first, last};
    }
};

TEST_F(SheetPaintTest, RowHeightIsTheHeightOfAPlusFour) {
    const QFontMetrics metrics(Grid()->Font().Face);
    EXPECT_EQ(Grid()->DefaultRowHeight(), metrics.height() + 4);
    EXPECT_EQ(Grid()->Font().Face.pixelSize(), 12);
    EXPECT_TRUE(Grid()->Font().Face.fixedPitch());
}

TEST_F(SheetPaintTest, DataCellsAreYellowWhenMarkedElseAquaForAmountsAndWhiteForInput) {
    Grid()->Cells[0][3] = "* 3";
    ClickCell(1, 1); // keep the current cell away from the rows looked at
    const QImage image = Shot();
    const QColor yellow(255, 255, 0);
    const QColor aqua(0, 255, 255);
    const QColor white(255, 255, 255);
    for (int col = 1; col <= 3; ++col) {
        EXPECT_EQ(Background(image, Grid()->CellRect(col, 3)), yellow) << "marked row, column " << col;
    }
    EXPECT_EQ(Background(image, Grid()->CellRect(1, 2)), white);
    EXPECT_EQ(Background(image, Grid()->CellRect(2, 2)), white);
    EXPECT_EQ(Background(image, Grid()->CellRect(3, 2)), aqua);
    EXPECT_EQ(Background(image, Grid()->CellRect(0, 2)), ColorToQColor(clBtnFace, Grid()));
}

TEST_F(SheetPaintTest, NumbersAreGroupedAndEndAtTheCellsRightEdge) {
    Grid()->Cells[3][4] = "1234567";
    Grid()->Cells[1][4] = "-1234";
    ClickCell(1, 1);
    const QImage image = Shot();
    for (const auto& [col, text] : {std::pair{3, "1,234,567"}, std::pair{1, "-1,234"}}) {
        const TRect rect = Grid()->CellRect(col, 4);
        const auto [first, last] = InkSpan(image, rect, Background(image, rect));
        const int width = QFontMetrics(Grid()->Font().Face).horizontalAdvance(QString::fromLatin1(text));
        EXPECT_GE(last, rect.Right - 3) << text;
        EXPECT_GE(first, rect.Right - width) << text;
        EXPECT_LE(first, rect.Right - width + 2) << text;
    }
}

TEST_F(SheetPaintTest, RowLabelsAreRightAlignedAndHeadersLeftAligned) {
    const QImage image = Shot();
    const QColor face = ColorToQColor(clBtnFace, Grid());
    const TRect label = Grid()->CellRect(0, 5);
    const auto [labelFirst, labelLast] =
        InkSpan(image, TRect{label.Left + 1, label.Top, label.Right - 1, label.Bottom}, face);
    EXPECT_GT(labelFirst, label.Left + (label.Right - label.Left) / 2);
    EXPECT_GE(labelLast, label.Right - 4);
    const TRect header = Grid()->CellRect(1, 0);
    const auto [headerFirst, headerLast] =
        InkSpan(image, TRect{header.Left + 1, header.Top, header.Right - 1, header.Bottom}, face);
    EXPECT_LE(headerFirst, header.Left + 4);
    EXPECT_LT(headerLast, header.Left + (header.Right - header.Left) / 2);
    const TRect corner = Grid()->CellRect(0, 0);
    EXPECT_EQ(InkSpan(image, TRect{corner.Left + 1, corner.Top + 1, corner.Right - 1, corner.Bottom - 1}, face).first,
              -1);
}

// State: row 5 switched to the reduced rate. Expected: its label shows the sign left of its number, which
// stays where it was; the label's text is unchanged. Back at the standard rate, the label is as before.
TEST_F(SheetPaintTest, AReducedRowShowsItsSignBesideItsLabel) {
    const QColor face = ColorToQColor(clBtnFace, Grid());
    const TRect label = Grid()->CellRect(0, 5);
    const TRect inside{label.Left + 1, label.Top, label.Right - 1, label.Bottom};
    const QImage before = Shot();
    const auto [numberFirst, numberLast] = InkSpan(before, inside, face);
    ClickCell(1, 5);
    Press(Qt::Key_R, Qt::ControlModifier);
    const auto [first, last] = InkSpan(Shot(), inside, face);
    EXPECT_EQ(last, numberLast);
    const int sign = Grid()->Canvas->TextWidth("※ ");
    EXPECT_LE(first, numberFirst - sign + 2) << "a sign as wide as ※ left of the number";
    EXPECT_EQ(Cell(0, 5), "5");
    Press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Shot().copy(label.Left, label.Top, label.Right - label.Left, label.Bottom - label.Top),
              before.copy(label.Left, label.Top, label.Right - label.Left, label.Bottom - label.Top));
}

// WCAG's contrast ratio of two colours.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double first = luminance(a), second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// State: a number in the current cell, of a plain and of a marked row. Action: the focus goes to a total
// field. Expected: the cell keeps its row's colour, and its figure stands out from it as WCAG asks.
TEST_F(SheetPaintTest, CurrentCellKeepsItsColourAndStaysReadableWhenTheGridIsNotFocused) {
    Grid()->Cells[0][8] = "* 8";
    for (const auto& [row, colour] : {std::pair{6, QColor(255, 255, 255)}, std::pair{8, QColor(255, 255, 0)}}) {
        Enter(2, row, QStringLiteral("88888"));
        ClickCell(2, row);
        Form->EdtGokei->setFocus();
        const QImage image = Shot();
        const TRect rect = Grid()->CellRect(2, row);
        ASSERT_EQ(Background(image, rect), colour) << "row " << row;
        double best = 1;
        for (int x = rect.Left + 1; x < rect.Right - 1; ++x) {
            for (int y = rect.Top + 1; y < rect.Bottom - 1; ++y) {
                best = std::max(best, Contrast(image.pixelColor(x, y), colour));
            }
        }
        EXPECT_GE(best, 4.5) << "row " << row;
    }
}

} // namespace
