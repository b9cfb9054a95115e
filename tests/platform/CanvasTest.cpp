/*
 * Checks that TCanvas, given a LayoutFont, measures text exactly as QFontMetrics does and paints
 * it pixel for pixel as a direct QPainter rendering would, at device pixel ratios 1 and 2. Each
 * parameter text is painted through BeginPaint, TextOut and EndPaint onto a white image. That
 * image is compared with one filled yellow behind the text box and drawn blue from the baseline. A
 * second test checks that widths grow when the text or the font grows.
 */
#include "platform/Graphics.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// At scale 2 the 160x24 logical image holds 320x48 device pixels, so the drawn and expected images
// at one scale compare pixel for pixel.
QImage Blank(qreal scale) {
    QImage image(QSize(160, 24) * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    return image;
}

class CanvasTest : public ::testing::TestWithParam<const char*> {};

// Measured and drawn from one layout, the text is where and as wide as QPainter and QFontMetrics have it.
TEST_P(CanvasTest, TextOutDrawsAndTextWidthMeasuresAsQtDoes) {
    const QString text = QString::fromUtf8(GetParam());
    for (const char* name : {"ＭＳ ゴシック", "ＭＳ 明朝"}) {
        for (const qreal scale : {1.0, 2.0}) {
            TCanvas canvas(nullptr);
            canvas.Font = LayoutFont(name, -12, clBlue);
            canvas.Brush.Color = clYellow;
            const QFontMetrics metrics(canvas.Font.Face);
            EXPECT_EQ(canvas.TextWidth(GetParam()), metrics.horizontalAdvance(text)) << name;
            EXPECT_EQ(canvas.TextHeight(GetParam()), metrics.height()) << name;

            QImage drawn = Blank(scale);
            QPainter onDrawn(&drawn);
            // The painter is ended only after EndPaint, so the image is finished before it is
            // compared.
            canvas.BeginPaint(&onDrawn);
            canvas.TextOut(5, 3, GetParam());
            canvas.EndPaint();
            onDrawn.end();

            QImage expected = Blank(scale);
            QPainter onExpected(&expected);
            // TextOut's y is the top of the text box, so the baseline lands at 3 plus the ascent,
            // and the brush colour fills the box behind the text.
            onExpected.fillRect(5, 3, metrics.horizontalAdvance(text), metrics.height(), Qt::yellow);
            onExpected.setFont(canvas.Font.Face);
            onExpected.setPen(Qt::blue);
            onExpected.drawText(QPoint(5, 3 + metrics.ascent()), text);
            onExpected.end();
            EXPECT_TRUE(drawn == expected) << GetParam() << " in " << name << " at scale " << scale;
        }
    }
}

// The last text is a non-ASCII string given as UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(Texts, CanvasTest,
                         ::testing::Values("1,200", "* 17", "99,999,999,999.9999", "\xE5\x8D\x98\xE4\xBE\xA1"));

// The layout kept for the last text is not used for another text or another font.
TEST(Canvas, AWidthFollowsTheTextAndTheFont) {
    TCanvas canvas(nullptr);
    canvas.Font = LayoutFont("ＭＳ ゴシック", -12, clBlack);
    // The font grows from -12 to -24 while the text stays "11", so the second width must exceed
    // the first.
    const int narrow = canvas.TextWidth("11");
    EXPECT_GT(canvas.TextWidth("1111"), narrow);
    canvas.Font = LayoutFont("ＭＳ ゴシック", -24, clBlack);
    EXPECT_GT(canvas.TextWidth("11"), narrow);
}

} // namespace
