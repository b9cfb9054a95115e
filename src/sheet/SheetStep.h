#pragma once

#include "platform/AnsiString.h"

#include <QUndoCommand>

#include <memory>
#include <vector>

class TFrmFR0010MN;

// One item row as the sheet holds it once a change is done: its label, its three numbers and its rate.
struct TSheetRow {
    int Row = 0;
    AnsiString Label;
    AnsiString Price;
    AnsiString Quantity;
    AnsiString Amount;
    bool Reduced = false; // at the reduced rate (軽減税率)
    bool operator==(const TSheetRow&) const = default;
};

// The quotation file a sheet belongs to, shared by every step from its opening on, so that a save under
// another name renames it for all of them. An empty path: the sheet belongs to no file.
struct TSheetFile {
    AnsiString Path;
};

// One change a user made to the sheet, kept as the rows it changed before and after it, so that undo and
// redo write back exactly those rows and nothing else. A step that opens a file also keeps the files the
// sheet belonged to before and after it.
class TSheetStep : public QUndoCommand {
public:
    TSheetStep(TFrmFR0010MN& form, const QString& text, std::vector<TSheetRow> before, std::vector<TSheetRow> after,
               std::shared_ptr<TSheetFile> fileBefore = nullptr, std::shared_ptr<TSheetFile> fileAfter = nullptr);

    void undo() override;
    void redo() override;

private:
    TFrmFR0010MN& FForm;
    std::vector<TSheetRow> FBefore;
    std::vector<TSheetRow> FAfter;
    std::shared_ptr<TSheetFile> FFileBefore;
    std::shared_ptr<TSheetFile> FFileAfter;
    bool FDone = true; // a step is kept once it has happened, so its first redo has nothing left to do
};
