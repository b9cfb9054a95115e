// Built into both about_tests and hidpi_tests, so the notice lines are checked at scale 1 and at scale 2.

#include "about/FR0000AB.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The grab's pixels that are not the form's white inside Rect (in the box's own coordinates).
int InkIn(const QImage& Shot, const QRect& Rect) {
    const qreal scale = Shot.devicePixelRatio();
    const QRect pixels(QPoint(qRound(Rect.left() * scale), qRound(Rect.top() * scale)),
                       QPoint(qRound((Rect.right() + 1) * scale) - 1, qRound((Rect.bottom() + 1) * scale) - 1));
    int ink = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            ink += Shot.pixelColor(x, y) != QColor(Qt::white);
        }
    }
    return ink;
}

// State: the About box with its small icon taken away. Expected: no text where the icon stands, and
// none at the left edge of the notice lines, where a right-aligned text too long for them is cut.
TEST(AboutNotice, TheNoticeLinesStandClearOfTheIconAndWhole) {
    TAboutBox box(nullptr);
    box.ImgVorn->hide();
    const QImage shot = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(InkIn(shot, box.Copyright->geometry().united(box.Comments->geometry())), 0) << "no text drawn";
    EXPECT_EQ(InkIn(shot, box.ImgVorn->geometry()), 0) << "text under the icon";
    for (const QLabel* line : {box.Copyright, box.Comments}) {
        const QRect edge(line->x(), line->y(), 1, line->height());
        EXPECT_EQ(InkIn(shot, edge), 0) << line->objectName().toStdString() << " is cut at its left edge";
    }
}

} // namespace
