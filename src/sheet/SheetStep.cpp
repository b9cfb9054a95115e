/*
 * Undo and redo of one recorded sheet change. Each call hands the step's kept rows, and its file
 * when one was kept, back to the form's ApplyStep, with a status note that names the step.
 */
#include "sheet/SheetStep.h"

#include "app/FR0010MN.h"
#include "platform/QtText.h"

TSheetStep::TSheetStep(TFrmFR0010MN& form, const QString& text, std::vector<TSheetRow> before,
                       std::vector<TSheetRow> after, std::shared_ptr<TSheetFile> fileBefore,
                       std::shared_ptr<TSheetFile> fileAfter)
    : QUndoCommand(text), FForm(form), FBefore(std::move(before)), FAfter(std::move(after)),
      FFileBefore(std::move(fileBefore)), FFileAfter(std::move(fileAfter)) {
    // Kept for as long as the history lasts: no room to grow into.
    FBefore.shrink_to_fit();
    FAfter.shrink_to_fit();
}

void TSheetStep::undo() {
    FForm.ApplyStep(FBefore, FFileBefore, ToQString("元に戻しました: %1").arg(text()));
}

void TSheetStep::redo() {
    // QUndoStack::push calls redo at once, while the sheet already shows the change; exchange
    // clears the flag, so only that first call is skipped.
    if (std::exchange(FDone, false)) {
        return;
    }
    FForm.ApplyStep(FAfter, FFileAfter, ToQString("やり直しました: %1").arg(text()));
}
