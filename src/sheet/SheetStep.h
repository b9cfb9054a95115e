#pragma once

#include "platform/AnsiString.h"

#include <QUndoCommand>

#include <vector>

class TFrmFR0010MN;

// One item row as the cells hold it once a change is done: its label and its three numbers.
struct TSheetRow {
    int Row = 0;
    AnsiString Label;
    AnsiString Price;
    AnsiString Quantity;
    AnsiString Amount;
    bool operator==(const TSheetRow&) const = default;
};

// One change a user made to the sheet, kept as the rows it changed before and after it, so that undo and
// redo write back exactly those rows and nothing else.
class TSheetStep : public QUndoCommand {
public:
    TSheetStep(TFrmFR0010MN& form, const QString& text, std::vector<TSheetRow> before, std::vector<TSheetRow> after);

    void undo() override;
    void redo() override;

private:
    TFrmFR0010MN& FForm;
    std::vector<TSheetRow> FBefore;
    std::vector<TSheetRow> FAfter;
    bool FDone = true; // a step is kept once it has happened, so its first redo has nothing left to do
};
