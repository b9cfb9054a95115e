#include "sheet/SheetStep.h"

#include "app/FR0010MN.h"
#include "platform/QtText.h"

TSheetStep::TSheetStep(TFrmFR0010MN& form, const QString& text, std::vector<TSheetRow> before,
                       std::vector<TSheetRow> after)
    : QUndoCommand(text), FForm(form), FBefore(std::move(before)), FAfter(std::move(after)) {}

void TSheetStep::undo() {
    FForm.ApplyStep(FBefore, ToQString("元に戻しました: %1").arg(text()));
}

void TSheetStep::redo() {
    if (std::exchange(FDone, false)) {
        return;
    }
    FForm.ApplyStep(FAfter, ToQString("やり直しました: %1").arg(text()));
}
