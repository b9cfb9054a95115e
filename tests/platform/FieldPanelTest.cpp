// Built into both platform_tests and hidpi_tests, so the fields are compared at scale 1 and at scale 2.

#include "platform/FieldPanel.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// One rectangle serves as Field's and Reference's place and as the part of the panel grabbed, so
// both grabs have the same size.
const QRect Place(10, 8, 137, 20);

// A read-only field as the main window's totals are: blue mincho digits on a grey base.
void SetUp(QLineEdit* field) {
    // Both line edits get identical geometry, font and palette, so any pixel difference comes from
    // how the frame is drawn.
    field->setGeometry(Place);
    field->setReadOnly(true);
    QFont font(QStringLiteral("IPAMincho"));
    font.setPixelSize(12);
    field->setFont(font);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, Qt::blue);
    palette.setColor(QPalette::Base, QColor(0xF0, 0xF0, 0xF0));
    field->setPalette(palette);
}

// Two windows: one whose panel draws its field's frame, one with the framed line edit it stands for.
// Each has a button to take the focus.
class FieldPanelTest : public ::testing::Test {
protected:
    // Each window gets a button below the field row, so the focus can be moved off the field.
    void SetUp() override {
        for (QWidget* window : {&Drawn, &Framed}) {
            window->resize(200, 60);
            (new QPushButton(QStringLiteral("Other"), window))->setGeometry(10, 32, 80, 24);
        }
        Panel = new TFieldPanel(&Drawn);
        Panel->setGeometry(0, 0, 200, 30);
        Field = new QLineEdit(Panel);
        ::SetUp(Field);
        // Called after ::SetUp, so the colour passed is the grey base set there.
        Panel->DrawFrameOf(Field, Field->palette().color(QPalette::Base));
        Reference = new QLineEdit(&Framed);
        ::SetUp(Reference);
        for (QWidget* window : {&Drawn, &Framed}) {
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        }
    }

    // hasFocus holds only in the active window, so the window is activated first; processEvents
    // lets the focus change repaint before any grab.
    static void Focus(QWidget* window, QWidget* widget) {
        QApplication::setActiveWindow(window);
        widget->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(widget->hasFocus()) << widget->metaObject()->className();
    }

    // The two windows own every widget made in SetUp; the raw pointers below are never deleted by
    // the fixture.
    QWidget Drawn;
    QWidget Framed;
    TFieldPanel* Panel = nullptr;
    QLineEdit* Field = nullptr;
    QLineEdit* Reference = nullptr;
};

TEST_F(FieldPanelTest, AFieldLooksAsTheFramedLineEditItStandsFor) {
    EXPECT_EQ(Panel->FrameOf(Field), Place);
    // A line edit the panel was never asked to frame has an empty frame.
    EXPECT_EQ(Panel->FrameOf(Reference), QRect());
    const struct {
        const char* Text;
        bool Focused;
    } cases[] = {
        {"", false},
        {"3,600", false},
        {"1,234,567,890.25", true},
        {"\xE6\xA1\x81\xE3\x81\x82\xE3\x81\xB5\xE3\x82\x8C", false}, // 桁あふれ
        {"99,999,999,999.9999", true},                               // as long as a total gets
    };
    // Each window's focus is set just before its own grab: the panel's grab of Place includes the
    // frame the panel paints, the reference's grab its own frame.
    for (const auto& c : cases) {
        Field->setText(QString::fromUtf8(c.Text));
        Reference->setText(QString::fromUtf8(c.Text));
        Focus(&Drawn, c.Focused ? static_cast<QWidget*>(Field) : Drawn.findChild<QPushButton*>());
        const QImage drawn = Panel->grab(Place).toImage().convertToFormat(QImage::Format_RGB32);
        Focus(&Framed, c.Focused ? static_cast<QWidget*>(Reference) : Framed.findChild<QPushButton*>());
        const QImage framed = Reference->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(drawn.size(), framed.size());
        EXPECT_TRUE(drawn == framed) << "'" << c.Text << "'" << (c.Focused ? ", focused" : "");
    }
}

// Counts the line-edit frames the panel has its style draw.
class FrameCounter : public QProxyStyle {
public:
    // mutable because drawPrimitive is const.
    mutable int Frames = 0;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        Frames += element == PE_PanelLineEdit;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

TEST_F(FieldPanelTest, ANewTextRepaintsTheFieldAndNotTheFrame) {
    FrameCounter counter;
    // The counter is local, so the style is reset to nullptr at the end to leave no dangling
    // pointer.
    Panel->setStyle(&counter);
    struct PaintCounter : QObject {
        int Paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            Paints += event->type() == QEvent::Paint;
            return false;
        }
    } field;
    // Paints from showing are drained first, and Frames reset, so only what setText causes is
    // counted.
    QApplication::processEvents();
    Field->installEventFilter(&field);
    counter.Frames = 0;
    Field->setText(QStringLiteral("3,888"));
    QApplication::processEvents();
    EXPECT_GE(field.Paints, 1);
    EXPECT_EQ(counter.Frames, 0);

    // Gaining the focus changes the frame's look, so here the panel must draw it.
    Focus(&Drawn, Field); // the frame shows the focus
    EXPECT_GE(counter.Frames, 1);
    Panel->setStyle(nullptr);
}

TEST_F(FieldPanelTest, APressOnTheFrameReachesTheFieldWhereItIs) {
    Field->setText(QStringLiteral("3,600"));
    // The button holds the focus first, so the click must move it.
    Focus(&Drawn, Drawn.findChild<QPushButton*>());
    // A click just inside the right edge lies past the end of "3,600", giving cursor 5; one just
    // inside the left edge gives 0; one 2 pixels left of the frame must leave it at 0.
    QTest::mouseClick(Panel, Qt::LeftButton, {}, QPoint(Place.right() - 1, Place.center().y()));
    EXPECT_TRUE(Field->hasFocus());
    EXPECT_EQ(Field->cursorPosition(), 5);
    QTest::mouseClick(Panel, Qt::LeftButton, {}, QPoint(Place.left() + 1, Place.center().y()));
    EXPECT_EQ(Field->cursorPosition(), 0);
    QTest::mouseClick(Panel, Qt::LeftButton, {}, QPoint(Place.left() - 2, Place.center().y()));
    EXPECT_EQ(Field->cursorPosition(), 0) << "a press beside the frame is not the field's";
}

// A reader is told the field's bounds where the frame the user sees is, as it was told the framed line
// edit's, and finds each character where the framed line edit has it: a point in the left quarter of the
// character lies before it there, one in its right quarter after it.
TEST_F(FieldPanelTest, AReaderFindsTheFieldAtItsFrameAndItsCharactersWhereTheFramedLineEditHasThem) {
    // The buddy caption gives the field its accessible name.
    QLabel caption(QString::fromUtf8("合計"), Panel);
    caption.setBuddy(Field);
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(Field);
    QAccessibleInterface* framed = QAccessible::queryAccessibleInterface(Reference);
    // Offset between the two windows on screen, used to map Reference's global rectangles onto
    // Field's.
    const QPoint toDrawn = Drawn.mapToGlobal(QPoint()) - Framed.mapToGlobal(QPoint());
    EXPECT_EQ(field->rect(), QRect(Panel->mapToGlobal(Place.topLeft()), Place.size()));
    EXPECT_EQ(field->rect(), framed->rect().translated(toDrawn));
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_TRUE(field->state().readOnly);
    EXPECT_FALSE(field->state().editable);
    EXPECT_EQ(field->text(QAccessible::Name).toStdString(), "合計");

    QAccessibleTextInterface* text = field->textInterface();
    ASSERT_NE(text, nullptr);
    for (const char* shown : {"1,234,567", "桁あふれ", "99,999,999,999.9999"}) {
        Field->setText(QString::fromUtf8(shown));
        Reference->setText(Field->text());
        EXPECT_EQ(field->text(QAccessible::Value).toStdString(), shown);
        const int length = text->characterCount();
        ASSERT_EQ(length, Field->text().size()) << shown;
        EXPECT_EQ(text->text(0, length).toStdString(), shown);
        // A line edit scrolls its text to keep the caret in view, so positions are compared with
        // the caret at each end.
        for (const int caret : {0, length}) {
            Field->setCursorPosition(caret);
            for (int k = 0; k < length; ++k) {
                const QRect box = text->characterRect(k);
                EXPECT_TRUE(field->rect().contains(box)) << shown << " " << k;
                const int y = box.center().y();
                // For a box 8 wide the quarter is 2, so points at left+2 and right-2 must give
                // offsets k and k+1.
                const int quarter = box.width() / 4;
                for (const auto& [x, offset] : {std::pair{box.left() + quarter, k}, {box.right() - quarter, k + 1}}) {
                    // The point is shifted back into Framed's screen position before asking the
                    // reference.
                    EXPECT_EQ(framed->textInterface()->offsetAtPoint(QPoint(x, y) - toDrawn), offset)
                        << shown << " " << k << ", caret at " << caret;
                    EXPECT_EQ(text->offsetAtPoint(QPoint(x, y)), offset) << shown << " " << k;
                }
            }
        }
    }
}

// The caret and the selection are the line edit's own, both ways.
TEST_F(FieldPanelTest, AReaderSeesAndMovesTheFieldsCaretAndSelection) {
    Field->setText(QStringLiteral("3,888"));
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(Field)->textInterface();
    ASSERT_NE(text, nullptr);
    // Offsets 2 to 5 of "3,888" select "888".
    text->setSelection(0, 2, 5);
    EXPECT_EQ(Field->selectedText(), QStringLiteral("888"));
    EXPECT_EQ(text->selectionCount(), 1);
    std::pair<int, int> selected;
    text->selection(0, &selected.first, &selected.second);
    EXPECT_EQ(selected, (std::pair{2, 5}));
    text->removeSelection(0);
    EXPECT_FALSE(Field->hasSelectedText());
    EXPECT_EQ(text->selectionCount(), 0);
    // The caret is set through the reader, then through the line edit, to check both directions.
    text->setCursorPosition(1);
    EXPECT_EQ(Field->cursorPosition(), 1);
    Field->setCursorPosition(4);
    EXPECT_EQ(text->cursorPosition(), 4);
}

} // namespace
