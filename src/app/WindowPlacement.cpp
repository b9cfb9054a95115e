/*
 * Converts the main window's placement and its sheet's column widths to profile entries and back,
 * and fits a placement to a screen area. Reading checks each entry's range, and returns nothing
 * unless every window entry is present and the frame leaves a client area. Writing sets each entry
 * over the old bytes, so other entries survive. FitWindowPlacement takes a read placement, clamps
 * its client size and then its position.
 */
#include "app/WindowPlacement.h"

#include "platform/Profile.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

constexpr std::string_view WindowSection = "WINDOW";
constexpr std::string_view SheetSection = "SHEET";
// Far beyond any screen, and well inside what Qt can place a window at.
constexpr int MaxCoordinate = 1'000'000;
constexpr int MaxFrame = 1'000;
constexpr int MaxColWidth = 32'767;

// The whole text must parse: "12x" fails because end stops before the 'x', and empty text or a
// value beyond int makes from_chars report an error.
std::optional<int> WholeNumber(std::string_view Text, int Min, int Max) {
    int value = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    if (error != std::errc() || end != Text.data() + Text.size() || value < Min || value > Max) {
        return std::nullopt;
    }
    return value;
}

// Whole numbers separated by commas, each within Min and Max; nothing when any is not.
std::optional<std::vector<int>> NumberList(std::string_view Text, int Min, int Max) {
    std::vector<int> numbers;
    for (std::size_t start = 0;;) {
        // For the last item find gives npos, which min turns into Text.size(). For example, "3,4"
        // yields 3, then start 2 and comma 3, so it yields 4 and ends. An empty item, as in "3,,4"
        // or a trailing comma, fails the whole list.
        const std::size_t comma = std::min(Text.find(',', start), Text.size());
        const std::optional<int> number = WholeNumber(Text.substr(start, comma - start), Min, Max);
        if (!number) {
            return std::nullopt;
        }
        numbers.push_back(*number);
        if (comma == Text.size()) {
            return numbers;
        }
        start = comma + 1;
    }
}

std::optional<int> Entry(std::string_view Bytes, std::string_view Key, int Min, int Max) {
    const std::optional<AnsiString> value = ReadProfileString(Bytes, WindowSection, Key);
    return value ? WholeNumber(*value, Min, Max) : std::nullopt;
}

AnsiString NumberListText(const std::vector<int>& Numbers) {
    AnsiString text;
    for (const int number : Numbers) {
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(number);
    }
    return text;
}

// Value kept at most Hi and then at least Lo: a window larger than the area even at its smallest keeps its
// top left corner, and so its title, in it.
int KeptBetween(int Value, int Lo, int Hi) {
    return std::max(Lo, std::min(Value, Hi));
}

} // namespace

std::optional<TWindowPlacement> ReadWindowPlacement(std::string_view Bytes, int ColCount) {
    const std::optional<int> left = Entry(Bytes, "LEFT", -MaxCoordinate, MaxCoordinate);
    const std::optional<int> top = Entry(Bytes, "TOP", -MaxCoordinate, MaxCoordinate);
    const std::optional<int> width = Entry(Bytes, "WIDTH", 1, MaxCoordinate);
    const std::optional<int> height = Entry(Bytes, "HEIGHT", 1, MaxCoordinate);
    const std::optional<AnsiString> frameText = ReadProfileString(Bytes, WindowSection, "FRAME");
    const std::optional<std::vector<int>> frame = frameText ? NumberList(*frameText, 0, MaxFrame) : std::nullopt;
    const std::optional<int> maximized = Entry(Bytes, "MAXIMIZED", 0, 1);
    // The frame must leave at least one pixel of client area. With WIDTH=100, a frame of 8,30,8,8
    // passes because 16 is less than 100, while 50,0,50,0 fails.
    if (!left || !top || !width || !height || !frame || frame->size() != 4 || !maximized ||
        (*frame)[0] + (*frame)[2] >= *width || (*frame)[1] + (*frame)[3] >= *height) {
        return std::nullopt;
    }
    TWindowPlacement placement{QRect(*left, *top, *width, *height),
                               QMargins((*frame)[0], (*frame)[1], (*frame)[2], (*frame)[3]),
                               *maximized == 1,
                               {}};
    const std::optional<AnsiString> widths = ReadProfileString(Bytes, SheetSection, "COLWIDTHS");
    // If the widths are missing or malformed, or their count differs from ColCount, ColWidths
    // stays empty and the window placement is still returned.
    if (std::optional<std::vector<int>> list = widths ? NumberList(*widths, 0, MaxColWidth) : std::nullopt;
        list && list->size() == static_cast<std::size_t>(ColCount)) {
        placement.ColWidths = std::move(*list);
    }
    return placement;
}

AnsiString WindowPlacementBytes(std::string_view Old, const TWindowPlacement& Placement) {
    const QRect& outer = Placement.Outer;
    const QMargins& frame = Placement.Frame;
    AnsiString bytes(Old);
    bytes = WriteProfileString(bytes, WindowSection, "LEFT", std::to_string(outer.left()));
    bytes = WriteProfileString(bytes, WindowSection, "TOP", std::to_string(outer.top()));
    bytes = WriteProfileString(bytes, WindowSection, "WIDTH", std::to_string(outer.width()));
    bytes = WriteProfileString(bytes, WindowSection, "HEIGHT", std::to_string(outer.height()));
    bytes = WriteProfileString(bytes, WindowSection, "FRAME",
                               NumberListText({frame.left(), frame.top(), frame.right(), frame.bottom()}));
    bytes = WriteProfileString(bytes, WindowSection, "MAXIMIZED", Placement.Maximized ? "1" : "0");
    // An empty ColWidths writes an empty value, which a later read rejects, so the designed widths
    // stay.
    return WriteProfileString(bytes, SheetSection, "COLWIDTHS", NumberListText(Placement.ColWidths));
}

TWindowPlacement FitWindowPlacement(TWindowPlacement Placement, const QRect& Available, const QSize& MinimumClient) {
    const QMargins& frame = Placement.Frame;
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // The client is first capped to what the area leaves after the frame and then raised to
    // MinimumClient, so the minimum wins when the area is too small.
    const QSize client = Placement.Client().size().boundedTo(Available.size() - frameSize).expandedTo(MinimumClient);
    QRect outer(Placement.Outer.topLeft(), client + frameSize);
    // QRect's right() is inclusive, hence the +1. For example, in an area 0..1919 a window 800
    // wide at left 1500 moves to 1120.
    outer.moveLeft(KeptBetween(outer.left(), Available.left(), Available.right() + 1 - outer.width()));
    outer.moveTop(KeptBetween(outer.top(), Available.top(), Available.bottom() + 1 - outer.height()));
    Placement.Outer = outer;
    return Placement;
}
