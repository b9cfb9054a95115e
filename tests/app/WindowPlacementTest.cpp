// The placement file read, written and brought inside the screen, without a window.

#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Profile text as WindowPlacementBytes writes it from an empty start; each key matches a field of
// KeptPlacement, with FRAME given as left, top, right, bottom.
const std::string Kept = "[WINDOW]\r\nLEFT=99\r\nTOP=30\r\nWIDTH=394\r\nHEIGHT=297\r\nFRAME=1,20,1,5\r\n"
                         "MAXIMIZED=0\r\n[SHEET]\r\nCOLWIDTHS=64,80,120,80\r\n";
const TWindowPlacement KeptPlacement{QRect(99, 30, 394, 297), QMargins(1, 20, 1, 5), false, {64, 80, 120, 80}};

TEST(WindowPlacement, ReadsWhatWasWrittenAndKeepsEveryOtherByte) {
    EXPECT_EQ(ReadWindowPlacement(Kept, 4), KeptPlacement);
    EXPECT_EQ(WindowPlacementBytes("", KeptPlacement), Kept);
    // The client area is Outer shrunk by Frame: x 99+1=100, y 30+20=50, width 394−1−1=392, height
    // 297−20−5=272.
    EXPECT_EQ(KeptPlacement.Client(), QRect(100, 50, 392, 272));

    TWindowPlacement moved = KeptPlacement;
    moved.Outer.moveTo(-300, 12);
    moved.Maximized = true;
    // Keys already present are rewritten where they stand and unknown ones like OTHER stay; keys
    // missing from [WINDOW] go at the end of that section, before [MORE], and the absent [SHEET]
    // section is added last.
    const std::string old = "; mine\r\n[WINDOW]\r\nLEFT=99\r\nOTHER=x\r\n[MORE]\r\nA=1\r\n";
    const std::string bytes = WindowPlacementBytes(old, moved);
    EXPECT_EQ(bytes, "; mine\r\n[WINDOW]\r\nLEFT=-300\r\nOTHER=x\r\nTOP=12\r\nWIDTH=394\r\nHEIGHT=297\r\n"
                     "FRAME=1,20,1,5\r\nMAXIMIZED=1\r\n[MORE]\r\nA=1\r\n[SHEET]\r\nCOLWIDTHS=64,80,120,80\r\n");
    // A negative LEFT and MAXIMIZED=1 read back unchanged.
    EXPECT_EQ(ReadWindowPlacement(bytes, 4), moved);
}

// What cannot be a window's placement places no window; column widths that cannot be this sheet's are left
// out on their own.
TEST(WindowPlacement, WhatCannotBeAPlacementIsNone) {
    // Replaces the first occurrence of From in Kept; From must occur, since find would give npos
    // and replace would then throw.
    const auto with = [](const std::string& From, const std::string& To) {
        std::string bytes = Kept;
        bytes.replace(bytes.find(From), From.size(), To);
        return bytes;
    };
    // Placed says whether any placement is read. Widths says whether ColWidths came out non-empty,
    // and is only checked when Placed is true, because a rejected placement yields no value.
    const struct {
        const char* Name;
        std::string Bytes;
        bool Placed;
        bool Widths;
    } cases[] = {
        {"empty", "", false, false},
        {"not a profile", "\x89PNG\r\n\x1a\n", false, false},
        {"no LEFT", with("LEFT=99\r\n", ""), false, true},
        {"LEFT with a plus sign", with("LEFT=99", "LEFT=+99"), false, true},
        {"TOP a fraction", with("TOP=30", "TOP=30.5"), false, true},
        {"TOP beyond any screen", with("TOP=30", "TOP=1000001"), false, true},
        {"TOP beyond 32 bits", with("TOP=30", "TOP=99999999999"), false, true},
        {"WIDTH zero", with("WIDTH=394", "WIDTH=0"), false, true},
        {"HEIGHT negative", with("HEIGHT=297", "HEIGHT=-297"), false, true},
        {"FRAME of three", with("FRAME=1,20,1,5", "FRAME=1,20,1"), false, true},
        {"FRAME of five", with("FRAME=1,20,1,5", "FRAME=1,20,1,5,0"), false, true},
        {"FRAME with a gap", with("FRAME=1,20,1,5", "FRAME=1,,1,5"), false, true},
        {"FRAME as wide as the window", with("FRAME=1,20,1,5", "FRAME=197,20,197,5"), false, true},
        {"MAXIMIZED 2", with("MAXIMIZED=0", "MAXIMIZED=2"), false, true},
        {"COLWIDTHS of three", with("64,80,120,80", "64,80,120"), true, false},
        {"COLWIDTHS negative", with("64,80,120,80", "64,-80,120,80"), true, false},
        {"COLWIDTHS beyond reason", with("64,80,120,80", "64,80,40000,80"), true, false},
        {"COLWIDTHS with a trailing comma", with("64,80,120,80", "64,80,120,80,"), true, false},
        {"COLWIDTHS empty", with("64,80,120,80", ""), true, false},
        {"blanks and case as the profile rules allow", with("LEFT=99", " left = 99 "), true, true},
        {"a hidden column", with("64,80,120,80", "64,0,120,80"), true, true},
    };
    for (const auto& c : cases) {
        // The 4 is the sheet's column count, so COLWIDTHS of three entries is refused while the
        // window itself is still placed. A width of 0 is accepted, but 40000 is not. FRAME 197+197
        // equals the width of 394 and leaves no client width, so that placement is refused.
        const std::optional<TWindowPlacement> read = ReadWindowPlacement(c.Bytes, 4);
        EXPECT_EQ(read.has_value(), c.Placed) << c.Name;
        if (read) {
            EXPECT_EQ(read->Outer, KeptPlacement.Outer) << c.Name;
            EXPECT_EQ(!read->ColWidths.empty(), c.Widths) << c.Name;
        }
    }
}

TEST(WindowPlacement, AWindowIsBroughtInsideTheScreenMovingAsLittleAsItTakes) {
    // Client minimum; with the frame added, the least outer size is 394 by 297.
    const QSize minimum(392, 272);
    const QMargins frame(1, 20, 1, 5);
    const QRect screen(0, 0, 1024, 768);
    const struct {
        const char* Name;
        QRect Outer;
        QRect Available;
        QRect Fitted;
    } cases[] = {
        {"inside already", QRect(99, 30, 394, 297), screen, QRect(99, 30, 394, 297)},
        {"touching the corners", QRect(0, 0, 1024, 768), screen, QRect(0, 0, 1024, 768)},
        {"larger than the screen", QRect(0, 0, 1282, 825), screen, QRect(0, 0, 1024, 768)},
        {"larger and off its corner", QRect(200, -40, 1282, 825), screen, QRect(0, 0, 1024, 768)},
        {"off the right and the bottom", QRect(900, 700, 394, 297), screen, QRect(630, 471, 394, 297)},
        {"off the left and the top", QRect(-500, -20, 394, 297), screen, QRect(0, 0, 394, 297)},
        {"wider only", QRect(10, 10, 2000, 297), screen, QRect(0, 10, 1024, 297)},
        {"smaller than the least", QRect(10, 10, 100, 100), screen, QRect(10, 10, 394, 297)},
        {"on a screen right of another", QRect(1000, 50, 394, 297), QRect(1280, 0, 1024, 768),
         QRect(1280, 50, 394, 297)},
        {"above a panel at the bottom", QRect(99, 500, 394, 297), QRect(0, 0, 1024, 740), QRect(99, 443, 394, 297)},
        {"on a screen smaller than the least", QRect(50, 50, 394, 297), QRect(0, 0, 320, 240), QRect(0, 0, 394, 297)},
    };
    for (const auto& c : cases) {
        const TWindowPlacement fitted =
            FitWindowPlacement({c.Outer, frame, true, {80, 80, 80, 80}}, c.Available, minimum);
        EXPECT_EQ(fitted.Outer, c.Fitted) << c.Name;
        EXPECT_EQ(fitted.Frame, frame) << c.Name;
        EXPECT_TRUE(fitted.Maximized) << c.Name;
        EXPECT_EQ(fitted.ColWidths, (std::vector<int>{80, 80, 80, 80})) << c.Name;
    }
}

} // namespace
