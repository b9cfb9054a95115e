#include "app/FR0010MN.h"

#include "platform/InplaceEdit.h"
#include "platform/QtText.h"
#include "platform/StatusNote.h"
#include "sheet/CellNumbers.h"
#include "sheet/SheetStep.h"

#include <QAction>
#include <QStringBuilder>
#include <QUndoStack>

namespace {

// The undo history keeps what 1,000 steps of every row take at least, and 64 MiB at most: a step holds at
// most every item row twice, with no cell text beyond the short-string buffer but the amount's.
constexpr std::size_t HistoryBytes = std::size_t{64} << 20;
constexpr std::size_t RowBytes = sizeof(TSheetRow) + 64;
constexpr std::size_t StepOverhead = 1024;

} // namespace

int StepLimit(int ItemRows) {
    return static_cast<int>(HistoryBytes / (2 * static_cast<std::size_t>(ItemRows) * RowBytes + StepOverhead));
}

TSheetRow TFrmFR0010MN::SheetRow(int ARow) const {
    return {ARow,
            SGMain->Cells[LabelCol][ARow],
            SGMain->Cells[PriceCol][ARow],
            SGMain->Cells[QuantityCol][ARow],
            SGMain->Cells[AmountCol][ARow],
            FReducedRows[static_cast<std::size_t>(ARow)]};
}

// What rows first to last now hold against what the last step left, as one step; nothing changed makes
// none, unless the sheet now belongs to another file (File). Where only the marks and rates are the step's,
// the numbers are the committed ones: an open editor's cell may hold what is still being typed.
void TFrmFR0010MN::RecordStep(const QString& Text, int First, int Last, bool MarksOnly,
                              std::shared_ptr<TSheetFile> File) {
    std::vector<TSheetRow> before, after;
    for (int r = First; r <= Last; ++r) {
        const TSheetRow& was = FCommitted[static_cast<std::size_t>(r)];
        TSheetRow now = MarksOnly ? was : SheetRow(r);
        now.Label = SGMain->Cells[LabelCol][r];
        now.Reduced = FReducedRows[static_cast<std::size_t>(r)];
        if (now != was) {
            before.push_back(was);
            after.push_back(now);
            FCommitted[static_cast<std::size_t>(r)] = std::move(now);
        }
    }
    if (after.empty() && !(File && File->Path != FFile->Path)) {
        return;
    }
    std::shared_ptr<TSheetFile> was = File ? std::exchange(FFile, File) : nullptr;
    FSteps->push(new TSheetStep(*this, Text, std::move(before), std::move(after), std::move(was), std::move(File)));
}

// The rows as a step left them, the totals once, and the first of them current, in view; the file the
// sheet then belongs to, when the step changes it.
void TFrmFR0010MN::ApplyStep(const std::vector<TSheetRow>& Rows, const std::shared_ptr<TSheetFile>& File,
                             const QString& Said) {
    for (const TSheetRow& row : Rows) {
        SGMain->Cells[LabelCol][row.Row] = row.Label;
        SGMain->Cells[PriceCol][row.Row] = row.Price;
        SGMain->Cells[QuantityCol][row.Row] = row.Quantity;
        SGMain->Cells[AmountCol][row.Row] = row.Amount;
        SetReduced(row.Row, row.Reduced);
        FCommitted[static_cast<std::size_t>(row.Row)] = row;
    }
    if (File) {
        FFile = File;
    }
    RecalcTotals();
    if (!Rows.empty()) {
        SGMain->SetRow(Rows.front().Row);
    }
    StbNote->Show(Said);
}

// An open cell with typing of its own to take back takes it back; otherwise the cell, unchanged, is
// closed and the sheet's last step undone. The keys come here only in that second case.
void TFrmFR0010MN::MnuUndoClick(TObject*) {
    if (const TInplaceEdit* editor = OpenEditor(); editor && editor->isUndoAvailable()) {
        SGMain->InplaceEditor()->undo();
        return;
    }
    SGMain->HideEditor();
    FSteps->undo();
}

// Likewise; a changed cell has nothing to redo in the sheet, whose redo would need the cell committed.
void TFrmFR0010MN::MnuRedoClick(TObject*) {
    if (const TInplaceEdit* editor = OpenEditor(); editor && (editor->isRedoAvailable() || editor->isUndoAvailable())) {
        SGMain->InplaceEditor()->redo();
        return;
    }
    SGMain->HideEditor();
    FSteps->redo();
}

const TInplaceEdit* TFrmFR0010MN::OpenEditor() const {
    return SGMain->EditorMode() ? SGMain->InplaceEditor() : nullptr;
}

// The items are available when they would do something: in a changed open cell, its own typing counts.
void TFrmFR0010MN::EnableUndoItems() {
    const TInplaceEdit* editor = OpenEditor();
    const bool typed = editor && editor->isUndoAvailable();
    MnuUndo->setEnabled(typed || FSteps->canUndo());
    MnuRedo->setEnabled((editor && editor->isRedoAvailable()) || (!typed && FSteps->canRedo()));
}

// The item texts name the step, as screen readers read them: 「元に戻す: 3行の貼り付け(&U)」. The words are
// converted once: this runs with every commit.
void TFrmFR0010MN::NameSteps() {
    static const QString undo = ToQString("元に戻す"), redo = ToQString("やり直し");
    const auto caption = [](const QString& verb, const QString& step, QLatin1StringView key) -> QString {
        if (step.isEmpty()) {
            return verb % key;
        }
        return verb % QLatin1StringView(": ") % step % key;
    };
    MnuUndo->setText(caption(undo, FSteps->undoText(), QLatin1StringView("(&U)")));
    MnuRedo->setText(caption(redo, FSteps->redoText(), QLatin1StringView("(&R)")));
    EnableUndoItems();
}
