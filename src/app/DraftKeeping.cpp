#include "app/FR0010MN.h"

#include "app/Draft.h"
#include "app/DraftContent.h"
#include "app/DraftWriter.h"
#include "platform/QtStateFolder.h"
#include "platform/QtText.h"
#include "platform/StatusNote.h"
#include "sheet/QuotationFile.h"

#include <QTimer>
#include <QUndoStack>

namespace {

QString Remaining(std::size_t Others) {
    return Others == 0 ? QString() : ToQString("。ほかに %1 件の見積が残っています").arg(Others);
}

} // namespace

// From now on the sheet is kept in a draft a second after a change at most, and what a copy that did
// not end normally left is given back first when Recover asks for it, with the file it belonged to.
void TFrmFR0010MN::StartDraft(bool Recover) {
    FDraft = std::make_unique<TDraft>(DraftFolder());
    FDraftWriter = std::make_unique<TDraftWriter>(*FDraft, [this](bool Written) {
        QMetaObject::invokeMethod(
            this, [this, Written] { DraftWritten(Written); }, Qt::QueuedConnection);
    });
    FDraftTimer = new QTimer(this);
    FDraftTimer->setSingleShot(true);
    FDraftTimer->setInterval(1000);
    connect(FDraftTimer, &QTimer::timeout, this, &TFrmFR0010MN::WriteDraft);
    connect(FSteps, &QUndoStack::indexChanged, this, &TFrmFR0010MN::ScheduleDraft);
    KeepQtStateIn(FDraft->FolderFd());
    if (!FDraft->Ready()) {
        const char* why = FDraft->Refusal() == TFolderRefusal::NotOwn
                              ? "作業中の見積を残せません（%1 はほかのユーザーも変更できるフォルダーです）"
                              : "作業中の見積を残せません（%1）";
        StbNote->Show(ToQString(why).arg(ToQString(DraftFolder())));
        return;
    }
    if (!Recover) {
        FDraft->Tidy();
    }
    std::optional<TLeftDraft> left = Recover ? FDraft->ClaimLeft() : std::nullopt;
    std::optional<TDraftContent> content;
    std::optional<TPastedBlock> block;
    if (left && left->Bytes) {
        content = ReadDraftContent(*left->Bytes);
        block = ReadQuotationFile(content->Quotation, SGMain->RowCount());
    }
    if (left && !block) {
        const AnsiString aside = FDraft->SetClaimedAside();
        ShowRecovery(ToQString("前回の見積を読めませんでした（%1 に残しました）").arg(ToQString(aside)) +
                     Remaining(left->Others));
    } else if (left) {
        LoadQuotation(*block);
        KeepAsStart();
        // Shown as changed: what the file holds now is not known to be this sheet.
        FFile = std::make_shared<TSheetFile>(TSheetFile{content->FileName});
        if (!FFile->Path.empty()) {
            FSavedFiles[FFile->Path] = {std::nullopt, content->Stamp};
        }
        ShowFileCaption();
        ShowRecovery(ToQString("前回終了できなかった見積を復元しました") + Remaining(left->Others));
    }
    WriteDraft();
}

// What a start recovered is news the user has just started to read: it stays until the first change, for
// half a minute at most.
void TFrmFR0010MN::ShowRecovery(const QString& Message) {
    StbNote->Show(Message, std::chrono::seconds(30));
    connect(
        FSteps, &QUndoStack::indexChanged, StbNote, [this, Message] { StbNote->Withdraw(Message); },
        Qt::SingleShotConnection);
}

void TFrmFR0010MN::ScheduleDraft() {
    if (FDraftTimer && !FDraftTimer->isActive()) {
        FDraftTimer->start();
    }
}

// What the last step left, so that an edit still open is not in it, with the file it belongs to; an
// empty sheet of no file keeps no draft.
void TFrmFR0010MN::WriteDraft() {
    FDraftTimer->stop();
    if (!FDraft->Ready()) {
        return;
    }
    const std::vector<TQuotationRow> rows = CommittedQuotationRows();
    if (rows.empty() && FFile->Path.empty()) {
        FDraftWriter->Put({});
        return;
    }
    const auto saved = FSavedFiles.find(FFile->Path);
    FDraftWriter->Put(DraftBytes({FFile->Path, saved == FSavedFiles.end() ? std::nullopt : saved->second.Stamp,
                                  QuotationFileBytes(QuotationText(rows, ShownTotals()))}));
}

// A failure is said once, not with every change while the folder stays full or closed, and taken back as
// soon as a draft is written again. Once this copy's draft holds the sheet, the draft it recovered goes.
void TFrmFR0010MN::DraftWritten(bool Written) {
    const QString failure = ToQString("作業中の見積を %1 に残せません").arg(ToQString(FDraft->Path()));
    if (!Written && !FDraftFailed) {
        StbNote->Show(failure);
    } else if (Written && FDraftFailed) {
        StbNote->Withdraw(failure);
    }
    if (Written) {
        FDraft->RemoveClaimed();
    }
    FDraftFailed = !Written;
}

// Told to end by a signal, the program ends at once, whatever dialog is open and whatever the sheet; this
// first puts the draft on the disk, which keeps everything for the next start, so that a logout need not
// wait for a question nobody sees.
void TFrmFR0010MN::EndBySignal() {
    if (!FDraft) {
        return;
    }
    WriteDraft();
    if (FDraft->Ready() && FDraftWriter->Finish()) {
        FDraft->RemoveClaimed();
    }
}

// A normal end takes this copy's draft away, and the one it recovered, whatever failed on the way.
void TFrmFR0010MN::EndDraft() {
    if (!FDraft) {
        return;
    }
    FDraftTimer->stop();
    FDraftWriter.reset();
    FDraft->Discard();
    FDraft->RemoveClaimed();
}
