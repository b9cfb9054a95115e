#include "app/FR0010MN.h"

#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/QtText.h"
#include "platform/StatusNote.h"
#include "sheet/EntryMessages.h"
#include "sheet/QuotationFile.h"
#include "ui/MsgDlg.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUndoStack>

namespace {

QString NameOf(const AnsiString& Path) {
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(Path))).fileName();
}

// Qt's own dialog, starting in the user's documents folder or, once there is one, the sheet's file's.
AnsiString AskForFile(TFrmFR0010MN* Form, QFileDialog::AcceptMode Mode) {
    QFileDialog dialog(Form);
    dialog.setAcceptMode(Mode);
    dialog.setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters({ToQString("見積ファイル (*.tsv)"), ToQString("すべてのファイル (*)")});
    dialog.setDefaultSuffix(QStringLiteral("tsv"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (Form->FFileName.empty()) {
        dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    } else {
        dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(Form->FFileName)));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

} // namespace

// What is still being typed counts as a change, so it is committed before the question.
void TFrmFR0010MN::MnuOpenClick(TObject*) {
    SGMain->HideEditor();
    if (!AskToSaveChanges()) {
        return;
    }
    const AnsiString path = AskForFile(this, QFileDialog::AcceptOpen);
    if (!path.empty()) {
        OpenQuotationFile(path);
    }
}

void TFrmFR0010MN::MnuSaveClick(TObject*) {
    if (FFileName.empty()) {
        MnuSaveAsClick(this);
    } else {
        SaveQuotationFile(FFileName);
    }
}

void TFrmFR0010MN::MnuSaveAsClick(TObject*) {
    SGMain->HideEditor();
    const AnsiString path = AskForFile(this, QFileDialog::AcceptSave);
    if (!path.empty()) {
        SaveQuotationFile(path);
    }
}

void TFrmFR0010MN::FormCloseQuery(TObject*, bool& CanClose) {
    SGMain->HideEditor();
    CanClose = AskToSaveChanges();
}

// Only a regular file within the size limit is read, and only a quotation, or a block named by its
// captions, changes the sheet: as one step, on an emptied sheet.
bool TFrmFR0010MN::OpenQuotationFile(const AnsiString& Path) {
    AnsiString bytes;
    std::optional<TPastedBlock> block;
    if (ReadRegularFile(Path.c_str(), bytes)) {
        block = ReadQuotationFile(bytes, SGMain->RowCount());
    }
    if (!block) {
        MsgWarning(this, "'" + Path + "' は見積ファイルではありません");
        return false;
    }
    const TPastedCount count = LoadQuotation(*block, ToQString("%1 を開く").arg(NameOf(Path)));
    FFileName = Path;
    FSteps->setClean();
    ShowFileCaption();
    StbNote->Show(OpenedMessage(NameOf(Path), count.Filled, count.Unread, block->LeftOut));
    return true;
}

// The sheet as 見積をコピー copies it, through the safe save; a failure keeps the old file.
bool TFrmFR0010MN::SaveQuotationFile(const AnsiString& Path) {
    SGMain->HideEditor();
    if (!ReplaceFile(Path.c_str(), QuotationFileBytes(QuotationText(CommittedQuotationRows(), ShownTotals())))) {
        MsgWarning(this, Path + " に書き込めません");
        return false;
    }
    FFileName = Path;
    FSteps->setClean();
    ShowFileCaption();
    StbNote->Show(ToQString("%1 に保存しました").arg(NameOf(Path)));
    return true;
}

// True when the caller may go on: nothing to save, saved, or not wanted.
bool TFrmFR0010MN::AskToSaveChanges() {
    if (FFileName.empty() || FSteps->isClean()) {
        return true;
    }
    const AnsiString question = FromQString(ToQString("%1 への変更を保存しますか？").arg(NameOf(FFileName)));
    switch (MsgDlgCenter(this, question, mtConfirmation, (1u << mbYes) | (1u << mbNo) | (1u << mbCancel), 1)) {
    case 1:
        return SaveQuotationFile(FFileName);
    case 2:
        return true;
    default:
        return false;
    }
}

// 「見積A.tsv - Kalnor」 for a sheet that belongs to a file, with * while it differs from the file.
void TFrmFR0010MN::ShowFileCaption() {
    if (FFileName.empty()) {
        SetCaption(Application->Title());
        return;
    }
    const QString name = NameOf(FFileName) + (FSteps->isClean() ? QString() : QStringLiteral("*"));
    SetCaption(FromQString(name) + " - " + Application->Title());
}
