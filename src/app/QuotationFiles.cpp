#include "app/FR0010MN.h"

#include "app/Draft.h"
#include "platform/AtomicFile.h"
#include "platform/DialogFrame.h"
#include "platform/FileDialogColumns.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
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
    // What spreadsheets write opens too: CSV, and 「Unicode テキスト」 as .txt. A save is always a .tsv.
    if (Mode == QFileDialog::AcceptOpen) {
        dialog.setNameFilters({ToQString("見積・表計算ファイル (*.tsv *.csv *.txt)"), ToQString("見積ファイル (*.tsv)"),
                               ToQString("CSV ファイル (*.csv)"), ToQString("すべてのファイル (*)")});
    } else {
        dialog.setNameFilters({ToQString("見積ファイル (*.tsv)"), ToQString("すべてのファイル (*)")});
    }
    dialog.setDefaultSuffix(QStringLiteral("tsv"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    KeepDialogFrame(&dialog);
    ShowColumnsWhole(&dialog);
    if (Form->FFile->Path.empty()) {
        dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    } else {
        dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(Form->FFile->Path)));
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
    SaveToItsFile();
}

void TFrmFR0010MN::MnuSaveAsClick(TObject*) {
    SaveUnderNewName();
}

void TFrmFR0010MN::FormCloseQuery(TObject*, bool& CanClose) {
    SGMain->HideEditor();
    CanClose = AskToSaveChanges();
}

bool TFrmFR0010MN::OpenQuotationFile(const AnsiString& Path) {
    return LoadQuotationFile(Path, TFileOpening::AsStep);
}

// The name is kept from the root, so that a draft names the same file whichever folder the next start
// is in.
bool TFrmFR0010MN::StartWithQuotationFile(const AnsiString& Path) {
    return LoadQuotationFile(AbsolutePath(Path), TFileOpening::AsStart);
}

// Only a regular file within the size limit is read, and only a quotation, or a block named by its
// captions, is taken; anything else is refused with the message. Opened from the menu, the file's sheet
// is one step, which undo takes back with the file the sheet belonged to before; named at the start, it
// is where the session starts, so that no undo empties it.
bool TFrmFR0010MN::LoadQuotationFile(const AnsiString& Path, TFileOpening How) {
    AnsiString bytes;
    TFileStamp stamp;
    std::optional<TPastedBlock> block;
    if (ReadRegularFile(Path.c_str(), bytes, &stamp)) {
        block = ReadQuotationFile(bytes, SGMain->RowCount());
    }
    if (!block) {
        MsgWarning(this, "'" + Path + "' は見積ファイルではありません");
        return false;
    }
    const TPastedCount count = LoadQuotation(*block);
    // The drafts folder holds no quotation of the user's, and a save would drop what a file of another
    // form (a spreadsheet's CSV, a table with more columns) holds: what opens so belongs to no file.
    const bool saveable = IsQuotationFileAsWritten(bytes) && !LiesIn(Path, DraftFolder());
    auto file = std::make_shared<TSheetFile>(TSheetFile{saveable ? Path : AnsiString()});
    if (How == TFileOpening::AsStep) {
        RecordStep(ToQString("%1 を開く").arg(NameOf(Path)), 1, SGMain->RowCount() - 1, false, std::move(file));
    } else {
        KeepAsStart();
        FFile = std::move(file);
    }
    if (!FFile->Path.empty()) {
        FSavedFiles[FFile->Path] = {SheetToSave(), stamp};
    }
    ShowFileCaption();
    StbNote->Show(OpenedMessage(NameOf(Path), count.Filled, count.Unread, block->LeftOut));
    return true;
}

// Into the file the sheet belongs to, unless someone else changed that file since this copy last read
// or wrote it and the user would rather keep theirs; a file gone meanwhile is made again.
bool TFrmFR0010MN::SaveToItsFile() {
    const AnsiString path = FFile->Path;
    if (path.empty()) {
        return SaveUnderNewName();
    }
    const auto saved = FSavedFiles.find(path);
    const std::optional<TFileStamp> known = saved == FSavedFiles.end() ? std::nullopt : saved->second.Stamp;
    if (const std::optional<TFileStamp> now = StampOf(path.c_str()); now && now != known) {
        const AnsiString question =
            FromQString(ToQString("'%1' はほかで変更されています。上書きしますか？").arg(NameOf(path)));
        if (MsgDlgCenter(this, question, mtConfirmation, (1u << mbYes) | (1u << mbNo), 2) != 1) {
            return false;
        }
    }
    return SaveQuotationFile(path);
}

// The drafts folder is the program's own: what is saved there would be taken for a draft.
bool TFrmFR0010MN::SaveUnderNewName() {
    SGMain->HideEditor();
    const AnsiString path = AskForFile(this, QFileDialog::AcceptSave);
    if (path.empty()) {
        return false;
    }
    if (LiesIn(path, DraftFolder())) {
        MsgWarning(this, "下書きのフォルダーには保存できません");
        return false;
    }
    return SaveQuotationFile(path);
}

// The sheet as 見積をコピー copies it, through the safe save; a failure keeps the old file. The sheet then
// belongs to that file, in every step from its opening on.
bool TFrmFR0010MN::SaveQuotationFile(const AnsiString& Path) {
    SGMain->HideEditor();
    TSavedFile::TSheet sheet = SheetToSave();
    TFileStamp stamp;
    if (!ReplaceFile(Path.c_str(), QuotationFileBytes(QuotationText(CommittedQuotationRows(), sheet.Totals)), &stamp)) {
        MsgWarning(this, Path + " に書き込めません");
        return false;
    }
    FFile->Path = Path;
    FSavedFiles[Path] = {std::move(sheet), stamp};
    ShowFileCaption();
    ScheduleDraft(); // the draft tells which version of the file the sheet was saved as
    StbNote->Show(ToQString("%1 に保存しました").arg(NameOf(Path)));
    return true;
}

TSavedFile::TSheet TFrmFR0010MN::SheetToSave() const {
    return {FCommitted, ShownTotals()};
}

// A sheet of no file is saved only when there is nothing in it; a file's, when it is what was last read
// from or written to that file, figures included, as the rate and rounding may have changed them since.
bool TFrmFR0010MN::SheetIsSaved() const {
    if (FFile->Path.empty()) {
        return CommittedQuotationRows().empty();
    }
    const auto saved = FSavedFiles.find(FFile->Path);
    return saved != FSavedFiles.end() && saved->second.Sheet && saved->second.Sheet->Rows == FCommitted &&
           saved->second.Sheet->Totals == ShownTotals();
}

// True when the caller may go on: nothing to save, saved, or not wanted.
bool TFrmFR0010MN::AskToSaveChanges() {
    if (SheetIsSaved()) {
        return true;
    }
    const QString name = FFile->Path.empty() ? ToQString("無題") : NameOf(FFile->Path);
    const AnsiString question = FromQString(ToQString("%1 への変更を保存しますか？").arg(name));
    switch (MsgDlgCenter(this, question, mtConfirmation, (1u << mbYes) | (1u << mbNo) | (1u << mbCancel), 1)) {
    case 1:
        return SaveToItsFile();
    case 2:
        return true;
    default:
        return false;
    }
}

// 「見積A.tsv - Kalnor」 for a sheet that belongs to a file, with * while it differs from the file.
void TFrmFR0010MN::ShowFileCaption() {
    if (FFile->Path.empty()) {
        SetCaption(Application->Title());
        return;
    }
    const QString name = NameOf(FFile->Path) + (SheetIsSaved() ? QString() : QStringLiteral("*"));
    SetCaption(FromQString(name) + " - " + Application->Title());
}
