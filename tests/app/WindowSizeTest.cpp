// The main window made larger than designed, maximised, and placed again at the next start as the user
// left it.

#include "platform/FieldPanel.h"
#include "platform/QtText.h"
#include "support/FileFixture.h"
#include "support/ScopedEnvironment.h"
#include "support/SheetFixture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class WindowSizeTest : public SheetTest {
protected:
    void SetUp() override {
        Environment.Set("XDG_STATE_HOME", Dir.filePath(QStringLiteral("state")).toStdString());
        SheetTest::SetUp();
    }

    // As the program starts: the draft's folder first, then the placement, then the window shown.
    void Start() {
        delete std::exchange(Form, nullptr);
        Application->CreateForm(FrmFR0010MN);
        Form = FrmFR0010MN;
        Form->StartDraft(false);
        Form->RestorePlacement();
        Form->show();
        Activate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
    }
    // As the program ends normally.
    void End() {
        Form->KeepPlacement();
        Form->EndDraft();
    }
    std::string Kept() const { return FileFixture::ReadBytes(PlacementPath()); }
    std::string PlacementPath() const { return Dir.filePath(QStringLiteral("state/kalnor/window.ini")).toStdString(); }
    void Keep(const std::string& Bytes) const {
        ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("state/kalnor"))));
        ASSERT_EQ(chmod(Dir.filePath(QStringLiteral("state/kalnor")).toLocal8Bit().constData(), 0700), 0);
        FileFixture::WriteBytes(PlacementPath(), Bytes);
    }

    // Where a part of the window is, in the window's own pixels.
    QRect InWindow(const QWidget* Part) const { return {Part->mapTo(Form, QPoint(0, 0)), Part->size()}; }
    std::vector<QRect> FieldsInWindow() const {
        std::vector<QRect> fields;
        for (const QWidget* part :
             std::initializer_list<const QWidget*>{Form->EdtGokei, Form->EdtZeiKei, Form->EdtSouKei, Form->EdtSyokei,
                                                   Form->Label1, Form->Label2, Form->Label3, Form->Label4}) {
            fields.push_back(InWindow(part));
        }
        return fields;
    }
    // The item rows the sheet shows whole, from the first in view.
    int WholeRowsShown() const {
        int rows = 0;
        for (int row = Grid()->TopRow(); row < Grid()->RowCount(); ++row) {
            const TRect cell = Grid()->CellRect(1, row);
            if (cell.Right <= cell.Left || cell.Bottom > Grid()->viewport()->height()) {
                break;
            }
            ++rows;
        }
        return rows;
    }
    int MenuHeight() const { return Form->MnuMain->height(); }
    // Drags the header line right of Col by Dx, as the user widens a column.
    void DragColumnLine(int Col, int Dx) {
        const TRect header = Grid()->CellRect(Col, 0);
        const QPoint line(header.Right, (header.Top + header.Bottom) / 2);
        QTest::mousePress(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, line);
        QMouseEvent move(QEvent::MouseMove, QPointF(line + QPoint(Dx, 0)),
                         Grid()->viewport()->mapToGlobal(QPointF(line + QPoint(Dx, 0))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Grid()->viewport(), &move);
        QTest::mouseRelease(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, line + QPoint(Dx, 0));
    }

    TScopedEnvironment Environment;
};

// At its designed size, the smallest it can be, the window is laid out as designed; made larger, the panel
// and the status bar stretch across it at their heights, the fields stay where they were, and the sheet
// takes all the rest, showing whole rows in it.
TEST_F(WindowSizeTest, TheSheetTakesTheRoomAWindowGrowsByAndTheFieldsStayInPlace) {
    EXPECT_TRUE(Form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(Form->minimumSize(), QSize(392, MenuHeight() + 254));
    EXPECT_EQ(Form->size(), Form->minimumSize());
    const std::vector<QRect> fields = FieldsInWindow();
    const auto designed = [&] {
        EXPECT_EQ(InWindow(Form->PnlTop), QRect(0, MenuHeight(), 392, 57));
        EXPECT_EQ(InWindow(Grid()), QRect(0, MenuHeight() + 57, 392, 178));
        EXPECT_EQ(InWindow(Form->StbInfo), QRect(0, MenuHeight() + 235, 392, 19));
        EXPECT_EQ(WholeRowsShown(), 8);
    };
    designed();

    for (const QSize size : {QSize(393, MenuHeight() + 255), QSize(900, 700), QSize(1280, 800), QSize(392, 600)}) {
        Form->resize(size);
        const std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height());
        EXPECT_EQ(Form->size(), size) << name;
        EXPECT_EQ(FieldsInWindow(), fields) << name;
        EXPECT_EQ(InWindow(Form->MnuMain).width(), size.width()) << name;
        EXPECT_EQ(InWindow(Form->PnlTop), QRect(0, MenuHeight(), size.width(), 57)) << name;
        EXPECT_EQ(InWindow(Form->StbInfo), QRect(0, size.height() - 19, size.width(), 19)) << name;
        EXPECT_EQ(InWindow(Grid()), QRect(0, MenuHeight() + 57, size.width(), size.height() - MenuHeight() - 57 - 19))
            << name;
        const QRect rate = InWindow(Form->StbTaxRate);
        EXPECT_GT(rate.right(), size.width() - 12) << name << ": the rate stays at the right end";
        // Whole rows fill the sheet: another would not fit below the last.
        const int pitch = Grid()->DefaultRowHeight() + 1;
        const int rowsHeight = Grid()->viewport()->height() - pitch + 1;
        EXPECT_EQ(WholeRowsShown(), rowsHeight / pitch) << name;
        EXPECT_LT(Grid()->viewport()->height() - (WholeRowsShown() + 1) * pitch, pitch) << name;
    }

    Form->resize(200, 100);
    EXPECT_EQ(Form->size(), Form->minimumSize()) << "never smaller than designed";
    designed();
    EXPECT_EQ(FieldsInWindow(), fields);
}

// With the last row in view, a taller window shows more rows above it, not an empty space below.
TEST_F(WindowSizeTest, AtTheEndOfTheSheetAGrowingWindowShowsTheRowsAboveIt) {
    ClickCell(1, 1);
    Press(Qt::Key_Escape);
    for (int row = 1; row < 100; ++row) {
        Press(Qt::Key_Down);
    }
    ASSERT_EQ(Grid()->Row(), 100);
    Form->resize(Form->width(), Form->height() + 200);
    EXPECT_EQ(Grid()->TopRow() + WholeRowsShown() - 1, 100);
    EXPECT_GT(WholeRowsShown(), 8 + 10);
    EXPECT_EQ(Grid()->Row(), 100);
}

// The breakdown by rate takes its lines from the sheet at any size, and gives them back when it goes.
TEST_F(WindowSizeTest, TheBreakdownTakesItsLinesFromTheSheetAtAnySize) {
    Form->resize(700, 500);
    const QRect sheet = InWindow(Grid());
    ClickCell(1, 2);
    Press(Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(Form->LblStandardPart->isVisible());
    EXPECT_EQ(InWindow(Form->PnlTop).height(), 57 + 32);
    EXPECT_EQ(InWindow(Grid()), sheet.adjusted(0, 32, 0, 0));
    Form->resize(900, 600);
    EXPECT_EQ(InWindow(Grid()), QRect(0, MenuHeight() + 57 + 32, 900, 600 - MenuHeight() - 57 - 32 - 19));
    Form->resize(700, 500);
    Press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(InWindow(Grid()), sheet);
}

TEST_F(WindowSizeTest, MaximisedTheWindowFillsTheScreenWithTheFieldsInPlace) {
    const std::vector<QRect> fields = FieldsInWindow();
    Form->showMaximized();
    const QRect screen = Form->screen()->availableGeometry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->frameGeometry() == screen; }));
    EXPECT_EQ(FieldsInWindow(), fields);
    EXPECT_EQ(InWindow(Grid()).bottom(), InWindow(Form->StbInfo).top() - 1);
    EXPECT_EQ(InWindow(Form->StbInfo).bottom(), Form->height() - 1);
    Form->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->size() == Form->minimumSize(); }));
    EXPECT_EQ(InWindow(Grid()), QRect(0, MenuHeight() + 57, 392, 178));
}

// State: no placement kept. Action: start; move and enlarge the window, widen a column; end; start.
// Expected: the first start opens at the designed size in the centre of the screen; the second where the
// first was left, with the column as wide; an unchanged placement is not written again.
TEST_F(WindowSizeTest, SizePlaceAndColumnWidthsComeBackAtTheNextStart) {
    Start();
    const QRect screen = Form->screen()->geometry();
    EXPECT_EQ(Form->size(), Form->minimumSize());
    EXPECT_EQ(Form->Left(), (screen.width() - Form->Width()) / 2);
    EXPECT_EQ(Form->Top(), (screen.height() - Form->Height()) / 2);

    Form->setGeometry(30, 40, 600, 500);
    DragColumnLine(2, 35);
    ASSERT_EQ(Grid()->ColWidths(2), 115);
    End();
    // This platform draws a frame of 2 pixels all round.
    EXPECT_EQ(Kept(), "[WINDOW]\r\nLEFT=28\r\nTOP=38\r\nWIDTH=604\r\nHEIGHT=504\r\nFRAME=2,2,2,2\r\nMAXIMIZED=0\r\n"
                      "[SHEET]\r\nCOLWIDTHS=80,80,115,80\r\n");

    Start();
    EXPECT_EQ(Form->geometry(), QRect(30, 40, 600, 500));
    EXPECT_EQ(Grid()->ColWidths(2), 115);
    EXPECT_EQ(InWindow(Grid()).height(), 500 - MenuHeight() - 57 - 19);
    struct stat before {};
    ASSERT_EQ(stat(PlacementPath().c_str(), &before), 0);
    End();
    struct stat after {};
    ASSERT_EQ(stat(PlacementPath().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same placement was written again";
}

// Maximised at the end, the window comes back maximised, and its normal placement is kept beside it also
// through a run that never showed it.
TEST_F(WindowSizeTest, AMaximisedWindowComesBackMaximisedAndItsNormalPlaceWithIt) {
    Start();
    Form->setGeometry(50, 60, 500, 400);
    Form->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->isMaximized(); }));
    DragColumnLine(1, -20);
    End();
    const std::string kept = Kept();
    EXPECT_EQ(kept, "[WINDOW]\r\nLEFT=48\r\nTOP=58\r\nWIDTH=504\r\nHEIGHT=404\r\nFRAME=2,2,2,2\r\nMAXIMIZED=1\r\n"
                    "[SHEET]\r\nCOLWIDTHS=80,60,80,80\r\n");
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->frameGeometry() == Form->screen()->availableGeometry(); }));
    EXPECT_TRUE(Form->isMaximized());
    EXPECT_EQ(Grid()->ColWidths(1), 60);
    DragColumnLine(3, 10);
    End();
    EXPECT_EQ(Kept(), kept.substr(0, kept.size() - 4) + "90\r\n");
}

// A placement kept on a larger screen is brought inside this one; one that cannot be read, or that is not
// in a file of the user's own, places nothing: the window opens as designed, in the centre.
TEST_F(WindowSizeTest, AKeptPlacementIsBroughtInsideTheScreenAndADamagedOneIgnored) {
    const QRect screen = Form->screen()->availableGeometry();
    Keep("[WINDOW]\r\nLEFT=300\r\nTOP=200\r\nWIDTH=1924\r\nHEIGHT=1204\r\nFRAME=2,2,2,2\r\nMAXIMIZED=0\r\n");
    Start();
    EXPECT_EQ(Form->frameGeometry(), screen);
    EXPECT_EQ(Grid()->ColWidths(1), 80);

    const auto centred = [&](const char* Name) {
        EXPECT_EQ(Form->size(), Form->minimumSize()) << Name;
        EXPECT_EQ(Form->Left(), (Form->screen()->geometry().width() - Form->Width()) / 2) << Name;
    };
    Keep("[WINDOW]\r\nLEFT=300\r\nTOP=200\r\nWIDTH=-5\r\nHEIGHT=1200\r\nFRAME=0,0,0,0\r\nMAXIMIZED=0\r\n");
    Start();
    centred("damaged");

    const std::string elsewhere = Dir.filePath(QStringLiteral("elsewhere.ini")).toStdString();
    const std::string placement = "[WINDOW]\r\nLEFT=10\r\nTOP=10\r\nWIDTH=500\r\nHEIGHT=400\r\nFRAME=0,0,0,0\r\n"
                                  "MAXIMIZED=0\r\n";
    FileFixture::WriteBytes(elsewhere, placement);
    ASSERT_EQ(unlink(PlacementPath().c_str()), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), PlacementPath().c_str()), 0);
    Start();
    centred("a link");
    End();
    struct stat kept {};
    ASSERT_EQ(lstat(PlacementPath().c_str(), &kept), 0);
    EXPECT_TRUE(S_ISREG(kept.st_mode)) << "the link was written through";
    EXPECT_EQ(kept.st_mode & 0777, 0600);
    EXPECT_EQ(FileFixture::ReadBytes(elsewhere), placement);
}

} // namespace
