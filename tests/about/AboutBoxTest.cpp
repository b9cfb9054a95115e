/*
 * Tests the version box that the fixture's main window opens through ShowAboutBox: its caption,
 * window kind and fixed size, where its controls stand and in what order they paint, the pixels it
 * draws, its keys and focus, where it opens and how long it lives. Each test goes through Open,
 * which registers an answer for the next modal window, inspects the box while it is up, answers
 * it, and then checks that no modal loop remains. The pixel tests compare RGB32 screenshots
 * against white and against the resource images. Answered boxes are released by deferred delete,
 * so a test that wants them gone sends the posted DeferredDelete events itself.
 */
#include "about/FR0000AB.h"

#include "support/ModalDriver.h"
#include "support/SheetFixture.h"

#include "platform/Graphics.h"
#include "platform/ModulePath.h"
#include "platform/QtText.h"
#include "ui/AppFiles.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Pure white, the box's background; the pixel tests count anything else as drawn.
const QColor White(255, 255, 255);

// Converted to RGB32 so that QImage equality with a screenshot compares pixels, not formats; a
// missing resource gives a null image, which the size assertions then reject.
QImage Resource(const char* path) {
    return QImage(QString::fromLatin1(path)).convertToFormat(QImage::Format_RGB32);
}

// The box as it renders itself, in the same format as Resource, so the two can be compared pixel
// by pixel.
QImage Screenshot(QWidget* box) {
    return box->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The main window of the fixture opens its version box; Inspect sees the box while it is up, then
// Answer closes it. A box that Answer leaves open is closed by its close box so that the test never hangs.
class AboutBoxTest : public SheetTest {
protected:
    // Points the module path at kalnor in the fixture's folder before the base teardown, so an
    // override a test set, as the version test does, does not reach the next test.
    void TearDown() override {
        SetModuleFileNameOverride(Dir.filePath(QStringLiteral("kalnor")).toStdString());
        SheetTest::TearDown();
    }

    // Inspect runs while the box is modal and up, and Answer defaults to Return on the focused
    // widget; seen stays false when no modal window came up before ShowAboutBox returned.
    void Open(const std::function<void(TAboutBox* Box)>& Inspect,
              const std::function<void(TAboutBox* Box)>& Answer = PressReturn) {
        bool seen = false;
        AnswerNextModal([&](QWidget* modal) {
            seen = true;
            auto* box = qobject_cast<TAboutBox*>(modal);
            EXPECT_NE(box, nullptr) << "the modal window is no version box";
            if (box) {
                EXPECT_EQ(box, AboutBox);
                // A user acts on the box once it has the focus; under load its activation comes late.
                EXPECT_TRUE(QTest::qWaitForWindowActive(box));
                Inspect(box);
                Answer(box);
                // Lets the answer's close take effect before the modal result is checked.
                QCoreApplication::processEvents();
            }
            if (auto* form = qobject_cast<TForm*>(modal); form && form->ModalResult() == mrNone) {
                ADD_FAILURE() << "the box is still open after the answer";
                modal->close();
            }
        });
        Form->ShowAboutBox();
        EXPECT_TRUE(seen);
        // Once ShowAboutBox has returned, no modal loop may remain.
        EXPECT_FALSE(ModalIsUp());
    }

    // Sent to whatever has the focus, as a user's key would be; the argument is unused so that the
    // function fits the Answer signature.
    static void PressReturn(TAboutBox*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
};

// ---- caption ----

TEST_F(AboutBoxTest, CaptionIsTheTitleAtCreationAndVerWithoutVersionText) {
    // Runs once with an ASCII and once with a Japanese title, each through a box of its own.
    for (const char* title : {"Kalnor", "見積電卓"}) {
        Application->SetTitle(title);
        Open([&](TAboutBox* box) {
            EXPECT_EQ(box->Caption(), AnsiString(title) + " Ver");
            EXPECT_EQ(box->windowTitle(), ToQString(title) + QStringLiteral(" Ver"));
            // Changed while the box is up: a caption that followed the title would now read "later
            // Ver".
            Application->SetTitle("later");
            EXPECT_EQ(box->Caption(), AnsiString(title) + " Ver") << "the caption is composed once, at creation";
        });
    }
}

TEST_F(AboutBoxTest, CaptionCarriesTheFileVersionOfTheRunningExecutable) {
    // The real executable's own version text, which the caption must carry right after "Ver".
    const AnsiString version = GetVersionText(KALNOR_EXECUTABLE, 2);
    ASSERT_FALSE(version.empty()) << "the real executable has a version block";
    // The box reads the version of the module path set here; TearDown points it back afterwards.
    SetModuleFileNameOverride(KALNOR_EXECUTABLE);
    Open([&](TAboutBox* box) { EXPECT_EQ(box->Caption(), "Kalnor Ver" + version); });
}

// ---- window and layout ----

TEST_F(AboutBoxTest, IsAFixedDialogWindowOwnedByTheMainWindow) {
    Open([&](TAboutBox* box) {
        EXPECT_EQ(box->objectName(), QStringLiteral("AboutBox"));
        EXPECT_EQ(box->parentWidget(), Form);
        EXPECT_TRUE(box->isWindow());
        EXPECT_EQ(box->windowType(), Qt::Dialog);
        EXPECT_TRUE(box->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(box->isModal());
        // Size, minimum and maximum all equal pin the box to 257 by 178.
        EXPECT_EQ(box->size(), QSize(257, 178));
        EXPECT_EQ(box->minimumSize(), QSize(257, 178));
        EXPECT_EQ(box->maximumSize(), QSize(257, 178));
        EXPECT_EQ(box->font(), LayoutFont("ＭＳ Ｐゴシック", -12, clWindowText).Face);
    });
}

TEST_F(AboutBoxTest, ControlsStandAtTheirPlacesInPaintingOrder) {
    Open([&](TAboutBox* box) {
        const struct {
            QWidget* Control;
            QRect Geometry;
        } expected[] = {
            {box->ImgAppLogo, QRect(0, 28, 257, 42)}, {box->Copyright, QRect(16, 104, 209, 17)},
            {box->Comments, QRect(16, 120, 209, 17)}, {box->ImgVorn, QRect(32, 102, 32, 32)},
            {box->OKButton, QRect(176, 144, 75, 25)},
        };
        QList<QWidget*> stacking; // bottom first
        // children() lists widgets bottom first, so this list is the painting order; non-widget
        // children are skipped.
        for (QObject* child : box->children()) {
            if (child->isWidgetType()) {
                stacking.append(static_cast<QWidget*>(child));
            }
        }
        // Exactly five widgets; an extra child would shift every later comparison.
        ASSERT_EQ(stacking.size(), std::size(expected));
        // ImgVorn, at x 32 to 63 and y 102 to 133, overlaps both notice lines (y 104 to 120 and
        // 120 to 136); coming after them, it is painted over them.
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(stacking[static_cast<int>(i)], expected[i].Control);
            EXPECT_EQ(expected[i].Control->geometry(), expected[i].Geometry);
            EXPECT_TRUE(expected[i].Control->isVisible());
        }
    });
}

TEST_F(AboutBoxTest, NoticeLinesAreRightAlignedBlackAndFitOnOneLine) {
    Open([&](TAboutBox* box) {
        const struct {
            QLabel* Label;
            bool Wraps;
        } lines[] = {{box->Copyright, false}, {box->Comments, true}};
        for (const auto& line : lines) {
            SCOPED_TRACE(line.Label->objectName().toStdString());
            EXPECT_FALSE(line.Label->text().isEmpty());
            EXPECT_EQ(line.Label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
            EXPECT_EQ(line.Label->wordWrap(), line.Wraps);
            // A label filling its own background would cover the box's white with its palette
            // colour.
            EXPECT_FALSE(line.Label->autoFillBackground());
            EXPECT_EQ(GetFont(line.Label), LayoutFont("ＭＳ Ｐゴシック", -11, clBlack));
            EXPECT_LE(line.Label->fontMetrics().horizontalAdvance(line.Label->text()), line.Label->width())
                << "a right-aligned line that overflows loses its start";
        }
        EXPECT_NE(box->Copyright->text(), box->Comments->text());
    });
}

TEST_F(AboutBoxTest, LogoIsDrawnUnscaledWithItsLeftEdgeAt72) {
    const QImage logo = Resource(":/about/logo.png");
    // 112 wide in a label 257 wide: the expected left edge 72 is (257 − 112) / 2 = 72.5 with the
    // half dropped.
    ASSERT_EQ(logo.size(), QSize(112, 42));
    Open([&](TAboutBox* box) {
        EXPECT_EQ(box->ImgAppLogo->pixmap().deviceIndependentSize(), QSizeF(112, 42));
        const QImage shot = Screenshot(box);
        // Everything not white in the logo's band is the logo.
        QRect drawn;
        // Rows 28 to 69, the logo's band; the bounding box of non-white pixels equals the logo's
        // only if its outermost rows and columns each hold a non-white pixel.
        for (int y = 28; y < 70; ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixelColor(x, y) != White) {
                    drawn |= QRect(x, y, 1, 1);
                }
            }
        }
        EXPECT_EQ(drawn, QRect(72, 28, 112, 42));
        // Exact equality also rules out any scaling or smoothing of the drawn logo.
        EXPECT_TRUE(shot.copy(72, 28, 112, 42) == logo) << "the logo's pixels are drawn as they are";
    });
}

TEST_F(AboutBoxTest, BackgroundIsWhiteAndShowsThroughTheIconsTransparentCorners) {
    const QImage icon = QImage(QStringLiteral(":/about/vorn.png"));
    ASSERT_EQ(icon.size(), QSize(32, 32));
    // The checks below rely on the icon having a transparent top-left pixel and an opaque middle.
    ASSERT_TRUE(icon.hasAlphaChannel());
    ASSERT_EQ(icon.pixelColor(0, 0).alpha(), 0);
    ASSERT_EQ(icon.pixelColor(16, 16).alpha(), 255);
    Open([&](TAboutBox* box) {
        EXPECT_TRUE(box->autoFillBackground());
        const QImage shot = Screenshot(box);
        // Points outside every control's geometry: the corners, above the logo, between logo and
        // notice lines, and around the button.
        for (const QPoint empty : {QPoint(0, 0), QPoint(256, 0), QPoint(128, 14), QPoint(4, 85), QPoint(250, 95),
                                   QPoint(8, 170), QPoint(100, 160), QPoint(256, 177)}) {
            EXPECT_EQ(shot.pixelColor(empty), White) << empty.x() << "," << empty.y();
        }
        // Box point 32,102 is the icon's pixel 0,0, transparent, so the white background must show
        // there.
        EXPECT_EQ(shot.pixelColor(32, 102), White) << "a transparent corner of the icon";
        // Box point 48,118 is the icon's pixel 16,16, opaque, so it must come out in the icon's
        // own colour.
        EXPECT_EQ(shot.pixelColor(32 + 16, 102 + 16), icon.pixelColor(16, 16).toRgb()) << "the icon's middle";
    });
}

// ---- keys and focus ----

TEST_F(AboutBoxTest, OnlyTheDefaultOKButtonTakesTheFocus) {
    Open([&](TAboutBox* box) {
        EXPECT_EQ(box->OKButton->text(), QStringLiteral("OK"));
        EXPECT_TRUE(box->OKButton->isDefault());
        EXPECT_EQ(QApplication::focusWidget(), box->OKButton);
        // findChildren walks nested widgets too, so no widget at any depth except OK may take the
        // focus.
        for (QWidget* child : box->findChildren<QWidget*>()) {
            if (child != box->OKButton) {
                EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << child->objectName().toStdString();
            }
        }
        // With one focusable widget, Tab and Backtab must both leave the focus on OK.
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            EXPECT_EQ(QApplication::focusWidget(), box->OKButton);
        }
    });
}

TEST_F(AboutBoxTest, EachAnswerClosesTheBoxWhichIsThenReleased) {
    const struct {
        const char* Meaning;
        std::function<void(TAboutBox*)> Answer;
        int Result;
    } answers[] = {
        {"Return on the focused button", [](TAboutBox*) { PressReturn(nullptr); }, mrOk},
        {"keypad Enter on the focused button",
         [](TAboutBox*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier); }, mrOk},
        {"Return reaching the form itself", [](TAboutBox* box) { QTest::keyClick(box, Qt::Key_Return); }, mrOk},
        {"a click on OK", [](TAboutBox* box) { QTest::mouseClick(box->OKButton, Qt::LeftButton); }, mrOk},
        {"the close box", [](TAboutBox* box) { box->close(); }, mrCancel},
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.Meaning);
        // An empty Inspect: only the answer is under test.
        Open([](TAboutBox*) {}, answer.Answer);
        // Taken after Open returns; the box must outlive the close until deferred deletes are
        // sent, and be gone after.
        QPointer<TAboutBox> box = AboutBox;
        ASSERT_FALSE(box.isNull()) << "released, not yet deleted";
        EXPECT_EQ(box->ModalResult(), answer.Result);
        EXPECT_FALSE(box->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(box.isNull());
    }
}

TEST_F(AboutBoxTest, EscapeLeavesTheBoxOpen) {
    Open([&](TAboutBox* box) {
        // Under load the box may come up before the window system has made it active, and the keys would
        // go to the main window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(box));
        // One Escape to the focused button and one to the box itself, so neither path may close
        // it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(box, Qt::Key_Escape);
        // Gives a queued close time to happen before the box is checked.
        QTest::qWait(50);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), box);
        EXPECT_EQ(box->ModalResult(), mrNone);
        EXPECT_EQ(QApplication::focusWidget(), box->OKButton)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none") << " in "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    });
    // Open's default Return ran after the Escapes; the box is still undeleted, so its result can
    // be read.
    ASSERT_NE(AboutBox, nullptr);
    EXPECT_EQ(AboutBox->ModalResult(), mrOk) << "only the Return after the Escapes closed it";
}

// ---- placement and lifetime ----

TEST_F(AboutBoxTest, OpensCentredOverTheMainWindowWhereverItStands) {
    // From the screen's corner to far down and right; SCOPED_TRACE names only x, which differs for
    // each place.
    for (const QPoint place : {QPoint(0, 0), QPoint(437, 121), QPoint(60, 533), QPoint(900, 700)}) {
        SCOPED_TRACE(place.x());
        Form->SetLeft(place.x());
        Form->SetTop(place.y());
        ASSERT_EQ(QPoint(Form->Left(), Form->Top()), place);
        Open([&](TAboutBox* box) {
            // Left and Width include the frame and width() does not; centring by outer sizes holds
            // only when both frames are alike, which the third check confirms.
            EXPECT_EQ(box->Left(), place.x() + (Form->Width() - box->Width()) / 2);
            EXPECT_EQ(box->Top(), place.y() + (Form->Height() - box->Height()) / 2);
            EXPECT_EQ(box->Width() - box->width(), Form->Width() - Form->width()) << "frames alike";
        });
    }
}

TEST_F(AboutBoxTest, EveryOpeningShowsANewBoxAndTheAnsweredOneGoes) {
    Open([](TAboutBox*) {});
    QPointer<TAboutBox> first = AboutBox;
    ASSERT_FALSE(first.isNull());
    const TAboutBox* firstAddress = first.data();
    // Still alive while the second is made, so the two cannot share an address.
    Open([&](TAboutBox* box) {
        EXPECT_NE(box, firstAddress);
        // The first box may already be deleted or only hidden; either way it is no longer on
        // screen.
        EXPECT_TRUE(first.isNull() || !first->isVisible());
    });
    QPointer<TAboutBox> second = AboutBox;
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(second.data(), firstAddress);
    // Until now both boxes may still exist; sending the deferred deletes removes both.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

} // namespace
