#include "app/FR0010MN.h"

#include "app/Draft.h"
#include "app/WindowPlacement.h"
#include "platform/AtomicFile.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Beside the drafts, in the user's own state folder: never in the settings file, which an administrator
// may hand out.
const std::string PlacementFile = "window.ini";

QScreen* ScreenOf(const QRect& Outer) {
    QScreen* screen = QGuiApplication::screenAt(Outer.center());
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

// Where the window stood at the end of the last run, brought inside today's screen, before it is first
// shown; without it, the window opens at its designed size in the centre.
void TFrmFR0010MN::RestorePlacement() {
    if (!FDraft || !FDraft->Ready() || !ReadRegularFileAt(FDraft->FolderFd(), PlacementFile, FPlacementBytes)) {
        return;
    }
    const std::optional<TWindowPlacement> kept = ReadWindowPlacement(FPlacementBytes, SGMain->ColCount());
    const QScreen* screen = kept ? ScreenOf(kept->Outer) : nullptr;
    if (!screen) {
        return;
    }
    const TWindowPlacement placement = FitWindowPlacement(*kept, screen->availableGeometry(), minimumSize());
    setGeometry(placement.Client());
    if (placement.Maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    for (std::size_t col = 0; col < placement.ColWidths.size(); ++col) {
        SGMain->SetColWidths(static_cast<int>(col), placement.ColWidths[col]);
    }
    FNormalPlacement = placement; // until the window is seen in its normal state
    FCentred = true;
}

// The window's place while it is neither maximised nor minimised, with the frame it then has, for the next
// run to open where this one was left, also after a maximise.
void TFrmFR0010MN::NoteNormalPlacement() {
    if (!isVisible() || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        return;
    }
    FNormalPlacement = {QRect(Left(), Top(), Width(), Height()), Frame(), false, {}};
}

// Only a change is written, through the safe save; a window never shown leaves the file as it was.
void TFrmFR0010MN::KeepPlacement() {
    if (!FDraft || !FDraft->Ready() || !FNormalPlacement) {
        return;
    }
    TWindowPlacement placement = *FNormalPlacement;
    placement.Maximized = windowState() & Qt::WindowMaximized;
    placement.ColWidths.clear();
    for (int col = 0; col < SGMain->ColCount(); ++col) {
        placement.ColWidths.push_back(SGMain->ColWidths(col));
    }
    const AnsiString bytes = WindowPlacementBytes(FPlacementBytes, placement);
    if (bytes != FPlacementBytes && ReplaceFileAt(FDraft->FolderFd(), PlacementFile, bytes)) {
        FPlacementBytes = bytes;
    }
}
