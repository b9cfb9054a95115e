#include "app/FR0010MN.h"

#include "app/Draft.h"
#include "platform/EndSignals.h"
#include "platform/Folders.h"
#include "platform/QtText.h"
#include "platform/StatusNote.h"
#include "sheet/QuotationFile.h"

#include <QTimer>
#include <QUndoStack>

// From now on the sheet is kept in a draft a second after a change at most, and what a copy that did
// not end normally left is given back first when Recover asks for it. Told to end by a signal, the
// program keeps its draft at once and ends, so that the next start gives the sheet back.
void TFrmFR0010MN::StartDraft(bool Recover) {
    const AnsiString folder = UserStateDir().empty() ? AnsiString() : UserStateDir() + "/kalnor";
    FDraft = std::make_unique<TDraft>(folder);
    FDraftTimer = new QTimer(this);
    FDraftTimer->setSingleShot(true);
    FDraftTimer->setInterval(1000);
    connect(FDraftTimer, &QTimer::timeout, this, &TFrmFR0010MN::WriteDraft);
    connect(FSteps, &QUndoStack::indexChanged, this, &TFrmFR0010MN::ScheduleDraft);
    OnEndSignal(this, [this] {
        FEndedBySignal = true;
        WriteDraft();
        Application->Terminate();
    });
    if (!FDraft->Ready()) {
        StbNote->Show(ToQString("作業中の見積を残せません（%1）").arg(ToQString(folder)));
        return;
    }
    std::optional<TLeftDraft> left = Recover ? FDraft->ClaimLeft() : std::nullopt;
    std::optional<TPastedBlock> block;
    if (left && left->Bytes) {
        block = ReadQuotationFile(*left->Bytes, SGMain->RowCount());
    }
    if (left && !block) {
        const AnsiString aside = FDraft->SetClaimedAside();
        StbNote->Show(ToQString("前回の見積を読めませんでした（%1 に残しました）").arg(ToQString(aside)));
    } else if (left) {
        LoadQuotation(*block, ToQString("前回の見積の復元"));
        StbNote->Show(ToQString("前回終了できなかった見積を復元しました"));
    }
    WriteDraft();
    if (block && !FDraftFailed) {
        FDraft->RemoveClaimed();
    }
}

void TFrmFR0010MN::ScheduleDraft() {
    if (!FDraftTimer->isActive()) {
        FDraftTimer->start();
    }
}

// What the last step left, so that an edit still open is not in it; an empty sheet keeps no draft.
void TFrmFR0010MN::WriteDraft() {
    FDraftTimer->stop();
    const std::vector<TQuotationRow> rows = CommittedQuotationRows();
    const bool written =
        FDraft->Write(rows.empty() ? std::string() : QuotationFileBytes(QuotationText(rows, ShownTotals())));
    // Said once, not with every change while the folder stays full or closed.
    if (!written && !FDraftFailed && FDraft->Ready()) {
        StbNote->Show(ToQString("作業中の見積を %1 に残せません").arg(ToQString(FDraft->Path())));
    }
    FDraftFailed = !written;
}

// A normal end takes the draft away; one by a signal has kept it already.
void TFrmFR0010MN::EndDraft() {
    if (!FDraft || FEndedBySignal) {
        return;
    }
    FDraftTimer->stop();
    FDraft->Discard();
}
