#pragma once

// The main window: the sheet SGMain and the four total fields above it, the menu and the status bar.
// An entry flows: the grid reports every change of its editor -> SGMainSetEditText recognises the
// repeated report that closes an edit as the commit -> the row commit rewrites the row's numbers
// and its amount -> RecalcTotals rereads the sheet and writes the four field texts -> the grid
// repaints its cells through SGMainDrawCell.

#include "app/WindowPlacement.h"
#include "platform/AnsiString.h"
#include "platform/AtomicFile.h"
#include "platform/Forms.h"
#include "platform/Grids.h"
#include "sheet/Fixed4.h"
#include "sheet/PastedBlock.h"
#include "sheet/Quotation.h"
#include "sheet/SheetStep.h"
#include "sheet/TaxRounding.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;
class QUndoStack;
class TDraft;
class TDraftWriter;
class TFieldPanel;
class TStatusNote;

// Five TABs: a text the editor never produces, so the first report after a load never matches it.
extern const AnsiString EditSentinel;

// A price or quantity that a row commit could not read as a number, and emptied.
struct TUnreadValue {
    int Col;
    AnsiString Text;
};

// What a block did to the sheet: the rows it gave a value or mark, and the values it could not read.
struct TPastedCount {
    std::size_t Filled = 0;
    std::size_t Unread = 0;
};

// A quotation file as this copy last read or wrote it: the sheet it then held, and the file's stamp.
// Without a sheet (one recovered from a draft) the file is taken to differ from any sheet.
struct TSavedFile {
    struct TSheet {
        std::vector<TSheetRow> Rows;
        TTotalsTexts Totals;
    };
    std::optional<TSheet> Sheet;
    std::optional<TFileStamp> Stamp;
};

// How a file's sheet comes to the window: as a step of the session, or as where the session starts.
enum class TFileOpening { AsStep, AsStart };

// The undo history's length for a sheet of ItemRows rows, within its memory bound.
int StepLimit(int ItemRows);

// Whether a pasted row gives its row anything: a price or quantity that reads as a number, or the mark.
bool GivesARow(const TPastedRow& Pasted);

class TFrmFR0010MN : public TForm {
    Q_OBJECT

public:
    explicit TFrmFR0010MN(QWidget* Owner = nullptr);
    ~TFrmFR0010MN() override;

    TFieldPanel* PnlTop;
    QMenuBar* MnuMain;
    QMenu* MnuFile;
    QAction* MnuOpen;
    QAction* MnuSave;
    QAction* MnuSaveAs;
    QAction* MnuExit;
    QMenu* MnuHelp;
    QAction* MnuAbout;
    QFrame* BvlTop;
    TStringGrid* SGMain;
    QLineEdit* EdtGokei;
    QLineEdit* EdtSyokei;
    QLabel* Label1;
    QLabel* Label2;
    QMenu* MnuEdit;
    QAction* MnuUndo;
    QAction* MnuRedo;
    QAction* MnuClear;
    QAction* MnuSyokeiClear;
    QAction* MnuSyokeiToggle;
    QAction* MnuKeigenToggle;
    QAction* MnuCopyQuotation;
    QLabel* Label3;
    QLineEdit* EdtZeiKei;
    QLabel* Label4;
    QLineEdit* EdtSouKei;
    QMenu* MnuOption;
    QAction* MnuTax;
    QAction* MnuKeigenTax;
    QMenu* MnuRounding; // its items in the order of TTaxRounding
    QLabel* LblDummy;
    QStatusBar* StbInfo;
    TStatusNote* StbNote;    // passing messages, in the place of the status bar's own text
    QLabel* StbTaxRate;      // the rate in force and its rounding, at the bar's right end
    QLabel* LblStandardPart; // while a row is at the reduced rate: each rate's base and tax, under the fields
    QLabel* LblReducedPart;

    int FMouseX = 0;
    int FMouseY = 0;
    AnsiString FEditText;
    Fixed4 FTaxRate = 0;
    Fixed4 FReducedRate = 0;        // of the rows at the reduced rate
    std::vector<bool> FReducedRows; // by row number: at the reduced rate
    TTaxRounding FTaxRounding = TTaxRounding::Fraction4;
    QUndoStack* FSteps;                           // every change to the sheet, for undo and redo
    std::vector<TSheetRow> FCommitted;            // each row as the last step left it, by row number
    std::shared_ptr<TSheetFile> FFile;            // the file the sheet on screen belongs to
    std::map<AnsiString, TSavedFile> FSavedFiles; // by path
    std::unique_ptr<TDraft> FDraft;               // the sheet kept for after a crash, once StartDraft ran
    std::unique_ptr<TDraftWriter> FDraftWriter;   // FDraft's writes, off the window's thread
    QTimer* FDraftTimer = nullptr;                // a change is kept in the draft a second later at most
    bool FDraftFailed = false;                    // the last draft could not be written, and the user was told

    void FormCreate(TObject* Sender);
    void MnuAboutClick(TObject* Sender);
    void MnuOpenClick(TObject* Sender);
    void MnuSaveClick(TObject* Sender);
    void MnuSaveAsClick(TObject* Sender);
    void MnuExitClick(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void SGMainGetEditText(TObject* Sender, int ACol, int ARow, AnsiString& Value);
    void SGMainSetEditText(TObject* Sender, int ACol, int ARow, const AnsiString& Value);
    void SGMainSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
    void SGMainDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    void SGMainGetDisplayText(TObject* Sender, int ACol, int ARow, AnsiString& Value);
    void SGMainGetCellDescription(TObject* Sender, int ACol, int ARow, AnsiString& Value);
    void SGMainDblClick(TObject* Sender);
    void SGMainMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void MnuSyokeiClearClick(TObject* Sender);
    void MnuSyokeiToggleClick(TObject* Sender);
    void MnuKeigenToggleClick(TObject* Sender);
    void MnuCopyQuotationClick(TObject* Sender);
    void MnuUndoClick(TObject* Sender);
    void MnuRedoClick(TObject* Sender);
    void MnuClearClick(TObject* Sender);
    void MnuTaxClick(TObject* Sender);
    void MnuKeigenTaxClick(TObject* Sender);
    void MnuRoundingClick(TTaxRounding Rounding);

    void InitSheet();
    void InitSheetFont();
    void ClearSheet();
    void ClearMarks();
    void ToggleMark(int ARow);
    void ToggleReduced(int ARow);
    void SetReduced(int ARow, bool Reduced);
    std::vector<TUnreadValue> CommitRow(int ARow);
    void CopyCell();
    void PasteBlock();
    TPastedCount ApplyPastedRows(const TPastedBlock& Block);
    TPastedCount LoadQuotation(const TPastedBlock& Block);
    void KeepAsStart();
    std::vector<TQuotationRow> CommittedQuotationRows() const;
    TTotalsTexts ShownTotals() const;
    void RecalcTotals();
    void CreateRoundingMenu();
    void ShowTaxRate();
    void ShowRateParts(const std::vector<TRatePart>& Parts);
    void LayOut();
    void AfterTaxChange();

    bool OpenQuotationFile(const AnsiString& Path);
    bool StartWithQuotationFile(const AnsiString& Path);
    bool LoadQuotationFile(const AnsiString& Path, TFileOpening How);
    bool SaveToItsFile();
    bool SaveUnderNewName();
    bool SaveQuotationFile(const AnsiString& Path);
    TSavedFile::TSheet SheetToSave() const;
    bool SheetIsSaved() const;
    bool AskToSaveChanges();
    void ShowFileCaption();

    void StartDraft(bool Recover);
    void ShowRecovery(const QString& Message);
    void ScheduleDraft();
    void WriteDraft();
    void DraftWritten(bool Written);
    void EndBySignal();
    void EndDraft();
    void RestorePlacement();
    void NoteNormalPlacement();
    void KeepPlacement();

    TSheetRow SheetRow(int ARow) const;
    void RecordStep(const QString& Text, int First, int Last, bool MarksOnly,
                    std::shared_ptr<TSheetFile> File = nullptr);
    void RecordMarkStep(int ARow);
    void ApplyStep(const std::vector<TSheetRow>& Rows, const std::shared_ptr<TSheetFile>& File, const QString& Said);
    void NameSteps();
    void EnableUndoItems();
    const TInplaceEdit* OpenEditor() const;

    void ShowAboutBox();

    void AppMessage(TMsg& Msg, bool& Handled);
    void MinimizeApp();
    void WMSysCommand(TMessage& Message);
    void Dispatch(TMessage& Message) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void TakeFocusFromMenu();

    QWidget* FClient; // the designed client area, below the menu
    bool FCentred = false;
    std::optional<TWindowPlacement> FNormalPlacement; // where the window last stood in its normal state
    AnsiString FPlacementBytes;                       // the placement file as last read or written
    TTotalsTexts FTotals;                             // as the fields and the breakdown show them
};

extern TFrmFR0010MN* FrmFR0010MN;
