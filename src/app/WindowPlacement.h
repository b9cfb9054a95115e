#pragma once

// Where the main window stood, how large it was and how wide its sheet's columns were, kept between runs
// in a small file of "[Section]" and "Key=Value" lines in the user's state folder.

#include "platform/AnsiString.h"

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>
#include <string_view>
#include <vector>

struct TWindowPlacement {
    QRect Outer;    // the window in its normal state, with the frame the window manager drew around it
    QMargins Frame; // that frame, so that the window itself is Outer without it
    bool Maximized = false;
    std::vector<int> ColWidths; // none: the designed ones

    QRect Client() const { return Outer.marginsRemoved(Frame); }
    bool operator==(const TWindowPlacement& Other) const = default;
};

// The placement the bytes hold; nothing when they hold none that could be a window's. Column widths that
// are not ColCount whole numbers within reason are left out, and the window is placed all the same.
std::optional<TWindowPlacement> ReadWindowPlacement(std::string_view Bytes, int ColCount);

// The bytes of Placement, as the file's earlier bytes Old with every entry of ours set and all else kept.
AnsiString WindowPlacementBytes(std::string_view Old, const TWindowPlacement& Placement);

// Placement brought inside the screen's Available area: no larger than the area, its window no smaller than
// MinimumClient, and moved as little as it takes.
TWindowPlacement FitWindowPlacement(TWindowPlacement Placement, const QRect& Available, const QSize& MinimumClient);
