#include "app/FR0010MN.h"

#include "app/Draft.h"
#include "app/DraftWriter.h"
#include "platform/FieldPanel.h"
#include "platform/Graphics.h"
#include "platform/InplaceEdit.h"
#include "platform/QtText.h"
#include "platform/StatusNote.h"
#include "platform/Windows.h"
#include "tax/FR0020TX.h"
#include "tax/TaxSettings.h"
#include "ui/MsgDlg.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QResizeEvent>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QUndoStack>

#include <algorithm>

const AnsiString EditSentinel(5, '\t');

TFrmFR0010MN* FrmFR0010MN = nullptr;

namespace {

// The designed client area, which is also the smallest the window can be made; the panel and the status bar
// keep their heights at any size.
constexpr int ClientWidth = 392;
constexpr int ClientHeight = 254;
constexpr int PanelHeight = 57;
constexpr int PartsHeight = 32; // the breakdown by rate, under the fields while it shows
constexpr int StatusHeight = 19;

QLabel* CaptionLabel(QWidget* parent, const char* caption, int left, int top) {
    auto* label = Place(new QLabel(ToQString(caption), parent), left, top, 24, 12);
    SetFont(label, LayoutFont("MS UI Gothic", -12, clBlack));
    return label;
}

QLineEdit* TotalField(TFieldPanel* parent, int left, int top) {
    auto* field = Place(new QLineEdit(parent), left, top, 137, 20);
    field->setReadOnly(true);
    SetFont(field, LayoutFont("ＭＳ 明朝", -12, clBlue));
    parent->DrawFrameOf(field, ColorToQColor(clBtnFace, field));
    return field;
}

// A line of the breakdown by rate, hidden until a row is at the reduced rate; figures like the fields'.
QLabel* PartLabel(QWidget* parent, int top) {
    auto* label = Place(new QLabel(parent), 12, top, 368, 14);
    SetFont(label, LayoutFont("ＭＳ 明朝", -12, clBlue));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->hide();
    return label;
}

QAction* MenuItem(QMenu* menu, const char* caption, void (TFrmFR0010MN::*handler)(TObject*), TFrmFR0010MN* form) {
    QAction* item = menu->addAction(ToQString(caption));
    QObject::connect(item, &QAction::triggered, form, [form, handler] { (form->*handler)(form); });
    return item;
}

} // namespace

TFrmFR0010MN::TFrmFR0010MN(QWidget* Owner) : TForm(Owner) {
    // A sizeable border with the system menu, a minimise and a maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    SetFont(this, LayoutFont("ＭＳ Ｐゴシック", -12, clWindowText));
    QIcon icon;
    for (const char* size : {"16", "32", "64"}) {
        icon.addFile(QStringLiteral(":/icons/kalnor-%1.png").arg(QLatin1String(size)));
    }
    setWindowIcon(icon);

    MnuMain = new QMenuBar(this);
    MnuFile = MnuMain->addMenu(ToQString("ファイル(&F)"));
    MnuOpen = MenuItem(MnuFile, "開く(&O)", &TFrmFR0010MN::MnuOpenClick, this);
    MnuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    MnuSave = MenuItem(MnuFile, "上書き保存(&S)", &TFrmFR0010MN::MnuSaveClick, this);
    MnuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    MnuSaveAs = MenuItem(MnuFile, "名前を付けて保存(&A)", &TFrmFR0010MN::MnuSaveAsClick, this);
    MnuSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    MnuFile->addSeparator();
    MnuExit = MenuItem(MnuFile, "終了(&X)", &TFrmFR0010MN::MnuExitClick, this);
    MnuEdit = MnuMain->addMenu(ToQString("編集(&E)"));
    FSteps = new QUndoStack(this);
    MnuUndo = MenuItem(MnuEdit, "元に戻す(&U)", &TFrmFR0010MN::MnuUndoClick, this);
    MnuUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    MnuRedo = MenuItem(MnuEdit, "やり直し(&R)", &TFrmFR0010MN::MnuRedoClick, this);
    MnuRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    MnuEdit->addSeparator();
    connect(FSteps, &QUndoStack::indexChanged, this, &TFrmFR0010MN::NameSteps);
    connect(FSteps, &QUndoStack::indexChanged, this, &TFrmFR0010MN::ShowFileCaption);
    FFile = std::make_shared<TSheetFile>();
    MnuClear = MenuItem(MnuEdit, "クリア(&C)", &TFrmFR0010MN::MnuClearClick, this);
    MnuClear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    MnuSyokeiClear = MenuItem(MnuEdit, "小計対象クリア(&S)", &TFrmFR0010MN::MnuSyokeiClearClick, this);
    MnuSyokeiClear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Marks a row from the keyboard; Ctrl+Space would clash with switching the input method.
    MnuSyokeiToggle = MenuItem(MnuEdit, "小計対象の切替(&T)", &TFrmFR0010MN::MnuSyokeiToggleClick, this);
    MnuSyokeiToggle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    MnuCopyQuotation = MenuItem(MnuEdit, "見積をコピー(&P)", &TFrmFR0010MN::MnuCopyQuotationClick, this);
    MnuCopyQuotation->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // K for 軽減: R is やり直し's already.
    MnuKeigenToggle = MenuItem(MnuEdit, "軽減税率の切替(&K)", &TFrmFR0010MN::MnuKeigenToggleClick, this);
    MnuKeigenToggle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    MnuOption = MnuMain->addMenu(ToQString("オプション(&O)"));
    MnuTax = MenuItem(MnuOption, "税率設定(&T)", &TFrmFR0010MN::MnuTaxClick, this);
    CreateRoundingMenu();
    MnuKeigenTax = MenuItem(MnuOption, "軽減税率設定(&K)", &TFrmFR0010MN::MnuKeigenTaxClick, this); // R is 端数処理's
    MnuHelp = MnuMain->addMenu(ToQString("ヘルプ(&H)"));
    MnuAbout = MenuItem(MnuHelp, "バージョン情報(&A)", &TFrmFR0010MN::MnuAboutClick, this);
    connect(MnuMain, &QMenuBar::triggered, this, &TFrmFR0010MN::TakeFocusFromMenu);
    MnuMain->installEventFilter(this);
    const int menuHeight = MnuMain->sizeHint().height();
    MnuMain->setGeometry(0, 0, ClientWidth, menuHeight);

    // The designed layout is of the client area, below the menu.
    auto* client = FClient = Place(new QWidget(this), 0, menuHeight, ClientWidth, ClientHeight);
    setMinimumSize(ClientWidth, menuHeight + ClientHeight);
    resize(minimumSize());
    SetLeft(326);
    SetTop(229);

    PnlTop = Place(new TFieldPanel(client), 0, 0, 392, PanelHeight);
    BvlTop = Place(new QFrame(PnlTop), 0, 0, 392, 2);
    BvlTop->setFrameShape(QFrame::HLine);
    BvlTop->setFrameShadow(QFrame::Sunken);
    Label1 = CaptionLabel(PnlTop, "合計", 12, 11);
    Label2 = CaptionLabel(PnlTop, "小計", 204, 35);
    Label3 = CaptionLabel(PnlTop, "税額", 204, 11);
    Label4 = CaptionLabel(PnlTop, "総計", 12, 35);
    LblDummy = Place(new QLabel(QStringLiteral("LblDummy"), PnlTop), 4, 4, 48, 12);
    SetFont(LblDummy, LayoutFont("ＭＳ ゴシック", -12, clBlack));
    LblDummy->hide();
    LblStandardPart = PartLabel(PnlTop, 55);
    LblReducedPart = PartLabel(PnlTop, 71);
    EdtGokei = TotalField(PnlTop, 48, 7);
    EdtSyokei = TotalField(PnlTop, 240, 31);
    EdtZeiKei = TotalField(PnlTop, 240, 7);
    EdtSouKei = TotalField(PnlTop, 48, 31);
    // Each field is read out under its caption.
    Label1->setBuddy(EdtGokei);
    Label2->setBuddy(EdtSyokei);
    Label3->setBuddy(EdtZeiKei);
    Label4->setBuddy(EdtSouKei);

    SGMain = Place(new TStringGrid(client), 0, 57, 392, 178);
    SGMain->SetColCount(4);
    SGMain->SetRowCount(101);
    SGMain->SetDefaultColWidth(80);
    FSteps->setUndoLimit(StepLimit(SGMain->RowCount() - 1));
    SGMain->SetFont(LayoutFont("ＭＳ ゴシック", -12, clBlack));
    SGMain->Options =
        goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goColSizing | goEditing;
    SGMain->OnGetEditText = [this](TObject* Sender, int ACol, int ARow, AnsiString& Value) {
        SGMainGetEditText(Sender, ACol, ARow, Value);
    };
    SGMain->OnSetEditText = [this](TObject* Sender, int ACol, int ARow, const AnsiString& Value) {
        SGMainSetEditText(Sender, ACol, ARow, Value);
    };
    SGMain->OnSelectCell = [this](TObject* Sender, int ACol, int ARow, bool& CanSelect) {
        SGMainSelectCell(Sender, ACol, ARow, CanSelect);
    };
    SGMain->OnDrawCell = [this](TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State) {
        SGMainDrawCell(Sender, ACol, ARow, Rect, State);
    };
    SGMain->OnGetDisplayText = [this](TObject* Sender, int ACol, int ARow, AnsiString& Value) {
        SGMainGetDisplayText(Sender, ACol, ARow, Value);
    };
    SGMain->OnGetCellDescription = [this](TObject* Sender, int ACol, int ARow, AnsiString& Value) {
        SGMainGetCellDescription(Sender, ACol, ARow, Value);
    };
    SGMain->RowLabelAction = "小計対象の切替"; // a double-click on the label, named like the menu item
    SGMain->OnDblClick = [this](TObject* Sender) { SGMainDblClick(Sender); };
    // Copy only while the grid itself has the focus: in the editor it copies the text. A paste reaches the
    // grid from the editor too when it is a block, which the editor does not take.
    new QShortcut(
        QKeySequence::Copy, SGMain, [this] { CopyCell(); }, Qt::WidgetShortcut);
    new QShortcut(
        QKeySequence::Paste, SGMain, [this] { PasteBlock(); }, Qt::WidgetWithChildrenShortcut);
    connect(SGMain->InplaceEditor(), &QLineEdit::textChanged, this, &TFrmFR0010MN::EnableUndoItems);
    SGMain->InplaceEditor()->OnPasteCut = [this](int Dropped) {
        StbNote->Show(ToQString("セルには %1 文字までしか入りません（%2 文字を貼り付けませんでした）")
                          .arg(SGMain->InplaceEditor()->maxLength())
                          .arg(Dropped));
    };
    NameSteps();
    SGMain->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        SGMainMouseDown(Sender, Button, Shift, X, Y);
    };

    StbInfo = Place(new QStatusBar(client), 0, 235, 392, StatusHeight);
    StbInfo->setSizeGripEnabled(false);
    auto* ready = new QLabel(ToQString("ﾚﾃﾞｨ"), StbInfo);
    ready->setFixedWidth(50);
    StbInfo->addWidget(ready);
    StbNote = new TStatusNote(StbInfo, ready);
    StbTaxRate = new QLabel(StbInfo);
    StbInfo->addPermanentWidget(StbTaxRate);
    StbInfo->setEnabled(false);

    // Tab order: the sheet first, then the fields in their designed order.
    setTabOrder(SGMain, EdtGokei);
    setTabOrder(EdtGokei, EdtSyokei);
    setTabOrder(EdtSyokei, EdtZeiKei);
    setTabOrder(EdtZeiKei, EdtSouKei);
    setTabOrder(EdtSouKei, LblStandardPart);
    setTabOrder(LblStandardPart, LblReducedPart);
    SetActiveControl(SGMain);
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

// The steps go with the window's children, after the menu they name could be told of them.
TFrmFR0010MN::~TFrmFR0010MN() {
    disconnect(FSteps, nullptr, this, nullptr);
}

// A menu opened from the keyboard (Alt+E) leaves the focus with the menu bar when its command is done or
// Escape leaves it: Qt gives it back only to what had it before, and not when that was an open cell the
// menu closed. The sheet takes it back then, as after a click on the menu.
void TFrmFR0010MN::TakeFocusFromMenu() {
    if (QApplication::focusWidget() == MnuMain && !MnuMain->activeAction()) {
        SGMain->SetFocus();
    }
}

// The menu bar's keys are handled first, so that the focus is looked at once Escape has left the menu bar.
bool TFrmFR0010MN::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == MnuMain && Event->type() == QEvent::KeyPress) {
        static_cast<QObject*>(MnuMain)->event(Event);
        TakeFocusFromMenu();
        return true;
    }
    return TForm::eventFilter(Watched, Event);
}

void TFrmFR0010MN::FormCreate(TObject*) {
    Application->OnMessage = [this](TMsg& Msg, bool& Handled) { AppMessage(Msg, Handled); };
    SetCaption(Application->Title());
    InitSheet();
    InitSheetFont();
    const TTaxRateLoad load = LoadTaxRate();
    FTaxRate = load.Rate;
    if (load.Failed) {
        MsgWarning(this, load.Message);
    }
    const TTaxRateLoad reduced = LoadReducedRate();
    FReducedRate = reduced.Rate;
    if (reduced.Failed) {
        MsgWarning(this, reduced.Message);
    }
    FTaxRounding = LoadTaxRounding();
    ShowTaxRate();
}

// The designed layout stretched to the window's size: the menu, the panel and the status bar across it at
// their heights, the sheet in all the rest.
void TFrmFR0010MN::LayOut() {
    const int menuHeight = MnuMain->height();
    MnuMain->resize(width(), menuHeight);
    FClient->setGeometry(0, menuHeight, width(), height() - menuHeight);
    const int panelHeight = PanelHeight + (LblStandardPart->isHidden() ? 0 : PartsHeight);
    PnlTop->resize(width(), panelHeight);
    BvlTop->resize(width(), BvlTop->height());
    const int statusTop = FClient->height() - StatusHeight;
    SGMain->setGeometry(0, panelHeight, width(), statusTop - panelHeight);
    StbInfo->setGeometry(0, statusTop, width(), StatusHeight);
}

void TFrmFR0010MN::resizeEvent(QResizeEvent* event) {
    LayOut();
    NoteNormalPlacement();
    TForm::resizeEvent(event);
}

void TFrmFR0010MN::moveEvent(QMoveEvent* event) {
    NoteNormalPlacement();
    TForm::moveEvent(event);
}

// The frame is known once the window manager has put it around the window, which it has when the window
// is first activated.
void TFrmFR0010MN::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        NoteNormalPlacement();
    }
    TForm::changeEvent(event);
}

// Centred on the screen when first shown, by its outer size, never off the top or left edge.
void TFrmFR0010MN::showEvent(QShowEvent* event) {
    if (!FCentred && !event->spontaneous()) {
        FCentred = true;
        SetLeft(std::max(0, (GetSystemMetrics(SM_CXSCREEN) - Width()) / 2));
        SetTop(std::max(0, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2));
    }
    TForm::showEvent(event);
    NoteNormalPlacement();
}

void TFrmFR0010MN::MnuExitClick(TObject*) {
    Close();
}

void TFrmFR0010MN::MnuClearClick(TObject*) {
    if (MsgConfirm(this, "消去します。よろしいですか？", 2) == 1) {
        ClearSheet();
    }
}

void TFrmFR0010MN::MnuSyokeiClearClick(TObject*) {
    ClearMarks();
}

// The current row's mark, switched as a double-click on its label does; an open editor stays as it is.
void TFrmFR0010MN::MnuSyokeiToggleClick(TObject*) {
    ToggleMark(SGMain->Row());
    RecalcTotals();
    RecordMarkStep(SGMain->Row());
}

void TFrmFR0010MN::MnuAboutClick(TObject*) {
    ShowAboutBox();
}

// Restore and minimise commands for any window of the program act on the application as a whole.
void TFrmFR0010MN::AppMessage(TMsg& Msg, bool& Handled) {
    if (Msg.message == WM_SYSCOMMAND && Msg.wParam == SC_RESTORE) {
        SetForegroundWindow(Application->Handle());
        ShowWindow(Application->Handle(), SW_RESTORE);
        SetWindowPos(Application->Handle(), nullptr, 0, 0, 0, 0, SWP_NOZORDER);
        Handled = true;
    } else if (Msg.message == WM_SYSCOMMAND && Msg.wParam == SC_MINIMIZE) {
        MinimizeApp();
        Handled = true;
    }
}

void TFrmFR0010MN::MinimizeApp() {
    SetForegroundWindow(Application->Handle());
    SetWindowPos(Application->Handle(), HWND_BOTTOM, Left(), Top(), Width(), 0, SWP_NOZORDER);
    ShowWindow(Application->Handle(), SW_MINIMIZE);
}

void TFrmFR0010MN::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_SYSCOMMAND) {
        WMSysCommand(Message);
    } else {
        TForm::Dispatch(Message);
    }
}

// Only an exact minimise goes to the application; everything else is the system's default.
void TFrmFR0010MN::WMSysCommand(TMessage& Message) {
    if (Message.WParam == SC_MINIMIZE) {
        MinimizeApp();
        Message.Result = 1;
    } else {
        DefaultHandler(Message);
    }
}
