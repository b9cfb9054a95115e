// Random sessions of user actions on the whole main window, each checked against a second account of
// the sheet after every action. KALNOR_RANDOM_ACTIONS sets how many actions to run in all (a few
// thousand by default), KALNOR_RANDOM_SEED the seed of the first session; a failure names its session's
// seed and the shortest list of actions found that still fails.

#include "support/SheetFixture.h"

#include "platform/InplaceEdit.h"
#include "platform/QtText.h"
#include "support/FileFixture.h"
#include "support/FileModel.h"
#include "support/ModalDriver.h"
#include "support/ReferencePaste.h"
#include "support/ReferenceSheet.h"
#include "support/ScopedEnvironment.h"
#include "support/StepHistory.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSize>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

enum class Kind {
    Type,
    Backspace,
    SelectAll,
    Paste,
    PasteSame, // pastes the text the cell shows, over whatever is selected
    Enter,
    F2,
    Escape,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Tab,
    BackTab,
    Click,
    DoubleClick,
    DoubleClickEditor,
    ClickField,
    ClearYes,
    ClearNo,
    ClearMarks,
    ToggleMark,
    ToggleRate, // the current row to the other rate, also while a cell is open
    CopyCell,
    CopyQuotation,
    Wheel,
    PasteBlock,         // a block made up at random of the forms spreadsheets and people write
    RoundTripQuotation, // Edit > 見積をコピー, Clear, Ctrl+V
    RoundTripCell,      // Ctrl+C, the next row, Ctrl+V
    Undo,
    Redo,
    RedoShift,
    MenuUndo, // Alt+E, U
    MenuRedo, // Alt+E, R
    UndoAll,  // an open edit committed, then Ctrl+Z until nothing is left to undo
    Rounding, // Option > 端数処理 from the keyboard, the choice in Line
    // The file commands, each after Enter when a cell is open; the questions and dialogs they bring up
    // get the action's answers in turn: a question 0 はい, 1 いいえ, 2 ｷｬﾝｾﾙ (いいえ where it has none); a
    // file dialog 0 a.tsv, 1 b.tsv, 2 cancelled.
    Save,          // Ctrl+S
    SaveAs,        // Ctrl+Shift+S
    Open,          // Ctrl+O
    Close,         // the close box; once closed, a new window as at the next start
    ChangeOutside, // another program writes a.tsv or b.tsv (Line 0 or 1), or removes a.tsv (2)
    Signal,        // the program told to end: its draft kept, and the next start given it back
    Resize,        // the window made larger or back, or asked to be smaller than designed, by Size
};

struct Action {
    Kind What = Kind::Enter;
    QString Text; // typed or pasted
    int Col = 0;  // clicked column; 4 is the empty area right of the columns
    int Line = 0; // clicked line of the view counted from the header row, or wheel steps
    QSize Size;   // of the window asked for
    std::array<int, 4> Answers{};
};

// The actions that are one key press, with how a failure report names them.
struct KeyPress {
    Kind What;
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

const KeyPress KeyPresses[] = {
    {Kind::Backspace, "Backspace", Qt::Key_Backspace},
    {Kind::SelectAll, "Ctrl+A", Qt::Key_A, Qt::ControlModifier},
    {Kind::Enter, "Enter", Qt::Key_Return},
    {Kind::F2, "F2", Qt::Key_F2},
    {Kind::Escape, "Escape", Qt::Key_Escape},
    {Kind::Up, "Up", Qt::Key_Up},
    {Kind::Down, "Down", Qt::Key_Down},
    {Kind::Left, "Left", Qt::Key_Left},
    {Kind::Right, "Right", Qt::Key_Right},
    {Kind::Home, "Home", Qt::Key_Home},
    {Kind::End, "End", Qt::Key_End},
    {Kind::PageUp, "Page Up", Qt::Key_PageUp},
    {Kind::PageDown, "Page Down", Qt::Key_PageDown},
    {Kind::Tab, "Tab", Qt::Key_Tab},
    {Kind::BackTab, "Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
    {Kind::ClearMarks, "Ctrl+Q", Qt::Key_Q, Qt::ControlModifier},
    {Kind::ToggleMark, "Ctrl+T", Qt::Key_T, Qt::ControlModifier},
    {Kind::ToggleRate, "Ctrl+R", Qt::Key_R, Qt::ControlModifier},
    {Kind::CopyCell, "Ctrl+C", Qt::Key_C, Qt::ControlModifier},
    {Kind::CopyQuotation, "Ctrl+Shift+C", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier},
    {Kind::Undo, "Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
    {Kind::Redo, "Ctrl+Y", Qt::Key_Y, Qt::ControlModifier},
    {Kind::RedoShift, "Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
};

// The sheet, cols cells a row, with the row committed as Enter commits it: each value read as a user's
// number, what cannot be read emptied, and the amount their product.
std::vector<std::string> WithRowCommitted(std::vector<std::string> cells, int row, int cols) {
    const std::size_t at = static_cast<std::size_t>(row * cols);
    const Reference::Wide price = Reference::ReadUserNumber(cells[at + 1]).value_or(0);
    const Reference::Wide quantity = Reference::ReadUserNumber(cells[at + 2]).value_or(0);
    cells[at + 1] = Reference::CellText(price);
    cells[at + 2] = Reference::CellText(quantity);
    cells[at + 3] = Reference::CellText(price * quantity);
    return cells;
}

const KeyPress* KeyPressOf(Kind what) {
    for (const KeyPress& key : KeyPresses) {
        if (key.What == what) {
            return &key;
        }
    }
    return nullptr;
}

struct Rate {
    const char* Text; // as the settings file gives it; none: not given, so the default
    std::int64_t Count;
};

// Each rounding's letter in the Option > 端数処理 menu, and its name in the settings file.
struct RoundingChoice {
    Qt::Key Letter;
    const char* Stored;
};

constexpr std::array<RoundingChoice, 4> Roundings{{
    {Qt::Key_4, "none"},
    {Qt::Key_D, "down"},
    {Qt::Key_R, "half-up"},
    {Qt::Key_U, "up"},
}};

constexpr std::array<Rate, 9> Rates{{
    {"0.05", 500},
    {"0.08", 800},
    {".0825", 825},
    {"0", 0},
    {"0.0001", 1},
    {"1.2345", 12345},
    {"99999", 999990000},
    {"0.1", 1000},
    {"0.125", 1250},
}};

constexpr std::array<Rate, 9> ReducedRates{{
    {nullptr, 800},
    {"0.08", 800},
    {"0.125", 1250},
    {"0", 0},
    {"0.1", 1000},
    {".0825", 825},
    {"-0.05", -500},
    {"0.0001", 1},
    {"99999", 999990000},
}};

constexpr int SessionLength = 250;

// Pasted into an open editor, or with none open as a block of lines from the current cell down.
const std::array<QString, 37> PasteTexts{
    QStringLiteral("1200\t3\r\n45\t6\r\n"),
    QStringLiteral("7\n8\n9"),
    QStringLiteral("5,6\n,2\n"),
    QStringLiteral("\t4\r\n\r\n12\t"),
    QStringLiteral("1\t2\t3\n4\t5\t6\n"),
    QStringLiteral("2147483647\t2\n-1\tx\n"),
    QStringLiteral("-2147483648\t-2147483648\n-2147483648\t-2147483648\n"), // two amounts of 2^62: 2^63 together
    QStringLiteral("1\n").repeated(120),
    QStringLiteral("5"),
    QStringLiteral("12"),
    QStringLiteral("40"),
    QStringLiteral("400"),
    QStringLiteral("99999"),
    QStringLiteral("2147483647"),
    QStringLiteral("-2147483648"),
    QStringLiteral("2147483648"),
    QStringLiteral("$FFFFFFFF"),
    QStringLiteral("0x7fffffff"),
    QStringLiteral("x1F"),
    QStringLiteral(" 0012"),
    QStringLiteral("+5"),
    QStringLiteral("- 5"),
    QStringLiteral("1,200"),
    QStringLiteral("12.5"),
    QString::fromUtf8("１２"),
    QString::fromUtf8("１，２００\t３"),
    QString::fromUtf8("¥1,200\n-1,234\n"),
    QString::fromUtf8("番号\t単価\t数量\t金額\t小計対象\r\n3\t1200\t3\t3600\t*\r\n\r\n合計\t税額\t総計\t小計\r\n"),
    QString::fromUtf8(
        "番号\t単価\t数量\t金額\t小計対象\t軽減税率\r\n4\t300\t2\t600\t\t※\r\n7\t\t\t\t\t※\r\n5\t9\t9\t81\t*"
        "\t\r\n\r\n合計\t税額\t総計\t小計\r\n681\t56\t737\t81\r\n\r\n税率\t対象額\t消費税\r\n10%\t81\t8\r\n8%"
        "\t600\t48\r\n"),
    QString::fromUtf8("品名,単価,数量\nりんご,\"1,200\",3\n"),
    QString::fromUtf8("明日までに\n送ること"),
    QString::fromUtf8("漢字"),
    QString(),
    QString(3000, QLatin1Char('0')) + QStringLiteral("7"), // long, yet reads as 7 in a block; an open cell cuts it
    QString(3000, QLatin1Char('9')),
    QString(100000, QLatin1Char('1')),
};

// Pieces of blocks: numbers as spreadsheets, people and this program write them, and what is no number.
const char* const BlockFields[] = {"1200",
                                   "3",
                                   "-7",
                                   "1,200",
                                   "-1,234",
                                   "１２００",
                                   "¥1,500",
                                   " 900 ",
                                   "12,34",
                                   "1,2,3",
                                   "abc",
                                   "",
                                   "0",
                                   "x1F",
                                   "2147483647",
                                   "-5",
                                   "\"1,200\"",
                                   "2,147,483,648",
                                   "￥－２，０００",
                                   "　４　",
                                   "1,234,567",
                                   "-2,147,483,648",
                                   "※"};

// A block of a few lines, with a caption line of this program's quotation or of a table now and then.
QString RandomBlock(std::mt19937_64& random) {
    const auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto field = [&] { return QString::fromUtf8(BlockFields[below(std::size(BlockFields))]); };
    const char* const ends[] = {"\n", "\r\n", "\r"};
    const QString end = QString::fromLatin1(ends[below(3)]);
    const QChar separator = below(2) == 0 ? QLatin1Char('\t') : QLatin1Char(',');
    QStringList lines;
    switch (below(6)) {
    case 0: { // the quotation, rows named by number (some of them no row), its totals below, now and then by rate
        const bool rates = below(2) == 0;
        lines << QString::fromUtf8(rates ? "番号\t単価\t数量\t金額\t小計対象\t軽減税率"
                                         : "番号\t単価\t数量\t金額\t小計対象");
        for (int i = below(6); i >= 0; --i) {
            lines << QStringLiteral("%1\t%2\t%3\t\t%4")
                         .arg(QString::number(below(103)), field(), field(),
                              below(2) ? QStringLiteral("*") : QString());
            if (rates) {
                lines.back() += below(2) ? QString::fromUtf8("\t※") : QStringLiteral("\t");
            }
        }
        lines << QString() << QString::fromUtf8("合計\t税額\t総計\t小計") << QStringLiteral("1\t2\t3\t4");
        if (rates) {
            lines << QString() << QString::fromUtf8("税率\t対象額\t消費税") << QStringLiteral("10%\t5\t6")
                  << QStringLiteral("8%\t7\t8");
        }
        break;
    }
    case 1: // a table with named columns, the rate's among them now and then
        lines << QString::fromUtf8(std::array{"品名\n単価\n数量", "数量", "単価\n数量\n軽減税率",
                                              "軽減税率\n数量"}[static_cast<std::size_t>(below(4))])
                     .split(QLatin1Char('\n'))
                     .join(separator);
        [[fallthrough]];
    default:
        for (int i = below(6); i >= 0; --i) {
            QStringList fields;
            for (int k = below(3); k >= 0; --k) {
                fields << field();
            }
            lines << fields.join(separator);
        }
        break;
    }
    return lines.join(end) + (below(2) ? end : QString());
}

// Line ends and tabs written as \r, \n and \t, so that a pasted block stays on one line of the report.
std::string Quoted(const QString& text) {
    QString shown = text.size() > 20 ? text.left(8) : text;
    shown.replace(QLatin1Char('\r'), QStringLiteral("\\r"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    std::string quoted(1, '"');
    quoted += shown.toStdString();
    if (text.size() > 20) {
        return quoted + "…\" (" + std::to_string(text.size()) + " characters)";
    }
    return quoted + '"';
}

std::string Describe(const Action& action) {
    if (const KeyPress* key = KeyPressOf(action.What)) {
        return key->Name;
    }
    const std::string where = "column " + std::to_string(action.Col) + " of view line " + std::to_string(action.Line);
    switch (action.What) {
    case Kind::Type:
        return "type " + Quoted(action.Text);
    case Kind::Paste:
        return "paste " + Quoted(action.Text);
    case Kind::PasteSame:
        return "paste the cell's own text";
    case Kind::PasteBlock:
        return "paste the block " + Quoted(action.Text);
    case Kind::RoundTripQuotation:
        return "Ctrl+Shift+C, Edit > Clear answered Yes, Ctrl+V";
    case Kind::RoundTripCell:
        return "Ctrl+C, to the next row, Ctrl+V";
    case Kind::MenuUndo:
        return "Edit > 元に戻す from the keyboard";
    case Kind::MenuRedo:
        return "Edit > やり直し from the keyboard";
    case Kind::UndoAll:
        return "Enter if a cell is open, then Ctrl+Z until nothing is left";
    case Kind::Rounding:
        return std::string("Option > 端数処理 > ") + Roundings[static_cast<std::size_t>(action.Line)].Stored;
    case Kind::Click:
        return "click " + where;
    case Kind::DoubleClick:
        return "double-click " + where;
    case Kind::DoubleClickEditor:
        return "double-click inside the editor";
    case Kind::ClickField:
        return "click the total field";
    case Kind::ClearYes:
        return "Edit > Clear, answered Yes";
    case Kind::ClearNo:
        return "Edit > Clear, answered No";
    case Kind::Wheel:
        return "wheel " + std::to_string(action.Line) + " steps";
    case Kind::Save:
    case Kind::SaveAs:
    case Kind::Open:
    case Kind::Close: {
        const char* const names[] = {"Ctrl+S", "Ctrl+Shift+S", "Ctrl+O", "the close box"};
        std::string said = names[static_cast<int>(action.What) - static_cast<int>(Kind::Save)];
        said += ", answered";
        for (const int answer : action.Answers) {
            said += " " + std::to_string(answer);
        }
        return said;
    }
    case Kind::ChangeOutside:
        return action.Line == 2 ? "another program removes a.tsv"
                                : std::string("another program writes ") + (action.Line == 0 ? "a.tsv" : "b.tsv");
    case Kind::Signal:
        return "SIGTERM, and the next start";
    case Kind::Resize:
        return "the window resized to " + std::to_string(action.Size.width()) + "x" +
               std::to_string(action.Size.height());
    default:
        return "?";
    }
}

Action RandomAction(std::mt19937_64& random) {
    struct Weighted {
        Kind What;
        double Weight;
    };
    static constexpr Weighted kinds[] = {
        {Kind::Type, 30},
        {Kind::Backspace, 4},
        {Kind::SelectAll, 5},
        {Kind::Paste, 4},
        {Kind::PasteSame, 3},
        {Kind::Enter, 10},
        {Kind::F2, 4},
        {Kind::Escape, 8},
        {Kind::Up, 2},
        {Kind::Down, 3},
        {Kind::Left, 2},
        {Kind::Right, 2},
        {Kind::Home, 1},
        {Kind::End, 1},
        {Kind::PageUp, 1},
        {Kind::PageDown, 1},
        {Kind::Tab, 1},
        {Kind::BackTab, 1},
        {Kind::Click, 10},
        {Kind::DoubleClick, 4},
        {Kind::DoubleClickEditor, 2},
        {Kind::ClickField, 1},
        {Kind::ClearYes, 0.5},
        {Kind::ClearNo, 0.5},
        {Kind::ClearMarks, 1},
        {Kind::Wheel, 1},
        {Kind::ToggleMark, 2},
        {Kind::ToggleRate, 2},
        {Kind::CopyCell, 1},
        {Kind::CopyQuotation, 1},
        {Kind::PasteBlock, 3},
        {Kind::RoundTripQuotation, 0.5},
        {Kind::RoundTripCell, 1},
        {Kind::Undo, 4},
        {Kind::Redo, 2},
        {Kind::RedoShift, 1},
        {Kind::MenuUndo, 1},
        {Kind::MenuRedo, 0.5},
        {Kind::UndoAll, 0.2},
        {Kind::Rounding, 0.5},
        {Kind::Save, 1},
        {Kind::SaveAs, 0.5},
        {Kind::Open, 0.7},
        {Kind::Close, 0.5},
        {Kind::ChangeOutside, 0.3},
        {Kind::Signal, 0.2},
        {Kind::Resize, 0.5},
    };
    static std::discrete_distribution<int> pick = [] {
        std::vector<double> weights;
        for (const Weighted& kind : kinds) {
            weights.push_back(kind.Weight);
        }
        return std::discrete_distribution<int>(weights.begin(), weights.end());
    }();
    const auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

    Action action;
    action.What = kinds[pick(random)].What;
    switch (action.What) {
    case Kind::Type: {
        // Mostly few distinct digits, so that a text typed over itself comes up often.
        static const char* const typed[] = {"5", "5", "5", "1", "2", "0",  "9",  "12", "40", "-",  "+",  " ", "a",
                                            "x", "$", "F", ",", ".", "１", "２", "7",  "3",  "円", "ー", "△"};
        action.Text = QString::fromUtf8(typed[below(std::size(typed))]);
        break;
    }
    case Kind::Paste:
        action.Text = PasteTexts[static_cast<std::size_t>(below(PasteTexts.size()))];
        break;
    case Kind::PasteBlock:
        action.Text = RandomBlock(random);
        break;
    case Kind::Click:
        action.Col = below(5);
        action.Line = below(9);
        break;
    case Kind::DoubleClick:
        action.Col = below(2) == 0 ? 0 : below(5); // mostly on the labels, which it toggles
        action.Line = below(9);
        break;
    case Kind::Wheel:
        action.Line = below(2) == 0 ? -below(4) - 1 : below(4) + 1;
        break;
    case Kind::Rounding:
        action.Line = below(Roundings.size());
        break;
    case Kind::Resize: {
        // The designed size, a pixel more, a row more, much more, and less than designed.
        static constexpr int widths[] = {392, 393, 700, 1280, 200};
        static constexpr int heights[] = {272, 273, 290, 800, 100};
        action.Size = QSize(widths[below(std::size(widths))], heights[below(std::size(heights))]);
        break;
    }
    case Kind::ChangeOutside:
        action.Line = below(3);
        break;
    case Kind::Save:
    case Kind::SaveAs:
    case Kind::Open:
    case Kind::Close:
        for (int& answer : action.Answers) {
            answer = below(3);
        }
        break;
    default:
        break;
    }
    return action;
}

// The quotation as the program copies and saves it, from the cells row by row, each row's rate (by row
// number) and the fields: while a row is at the reduced rate, a 軽減税率 column marks such rows, and each
// rate's line follows the totals.
QString QuotationOf(const std::vector<AnsiString>& cells, const std::vector<bool>& reduced,
                    const Reference::Fields& fields) {
    const bool twoRates = std::find(reduced.begin(), reduced.end(), true) != reduced.end();
    const auto figure = [](const std::string& shown) { return QString::fromStdString(shown).remove(QLatin1Char(',')); };
    QStringList quotation{QString::fromUtf8(twoRates ? "番号\t単価\t数量\t金額\t小計対象\t軽減税率"
                                                     : "番号\t単価\t数量\t金額\t小計対象")};
    for (std::size_t r = 1; (r + 1) * 4 <= cells.size(); ++r) {
        const auto cell = [&](std::size_t col) { return ToQString(cells[r * 4 + col]); };
        const bool marked = cells[r * 4].starts_with("* ");
        if (!cell(1).isEmpty() || !cell(2).isEmpty() || !cell(3).isEmpty() || marked || reduced[r]) {
            quotation << QStringLiteral("%1\t%2\t%3\t%4\t%5")
                             .arg(r)
                             .arg(cell(1), cell(2), cell(3), marked ? QStringLiteral("*") : QString());
            if (twoRates) {
                quotation.back() += QLatin1Char('\t') + QString::fromUtf8(reduced[r] ? "※" : "");
            }
        }
    }
    const QStringList figures{figure(fields.Gokei), figure(fields.ZeiKei), figure(fields.SouKei),
                              figure(fields.Syokei)};
    quotation << QString() << QString::fromUtf8("合計\t税額\t総計\t小計") << figures.join(QLatin1Char('\t'));
    if (!fields.Rates.empty()) {
        quotation << QString() << QString::fromUtf8("税率\t対象額\t消費税");
        for (const Reference::RatePart& part : fields.Rates) {
            quotation << QStringList{QString::fromStdString(part.Rate), figure(part.Base), figure(part.Tax)}.join(
                QLatin1Char('\t'));
        }
    }
    quotation << QString();
    return quotation.join(QStringLiteral("\r\n"));
}

// A percent and its base and tax as the window's line of the breakdown shows them.
QString PartText(const Reference::RatePart& part) {
    return QString::fromStdString(part.Rate + "対象 " + part.Base + " 消費税 " + part.Tax);
}

struct Failure {
    std::size_t Step; // index of the action after which the check failed
    std::string Why;
};

class RandomActionTest : public SheetTest {
protected:
    void SetUp() override {
        FEnvironment.Set("XDG_STATE_HOME", Dir.filePath(QStringLiteral("state")).toStdString());
        SheetTest::SetUp();
    }
    // Runs the actions on a new window at the rates and rounding, checking after each; the first failure,
    // if any.
    std::optional<Failure> Run(const std::vector<Action>& actions, const Rate& rate, const Rate& reducedRate,
                               TTaxRounding rounding);
    // The shortest list found, by taking away runs and then single actions, that still fails.
    std::vector<Action> Shrink(std::vector<Action> actions, const Rate& rate, const Rate& reducedRate,
                               TTaxRounding rounding);

private:
    void Do(const Action& action);
    void DoFileCommand(const Action& action);
    // Runs Act, answering each question and dialog it brings up by the action's answers in turn, and
    // records what each asked.
    void AnswerModals(const Action& action, const std::function<void()>& act);
    void Signal();
    // A new window as at a start, with the settings file as it is now and a draft of its own; with Recover,
    // given the sheet of a copy that did not end normally.
    void NewWindow(bool recover);
    void Attach();
    std::string FilePath(int which) const;
    // The cells, then the four fields.
    FileModel::Sheet WholeSheet() const;
    std::optional<std::string> CheckFiles(const Action& done) const;
    QPoint LinePoint(int col, int line) const;
    std::vector<AnsiString> Cells() const;
    // Each row's rate by row number, true for the reduced one, as the program holds them.
    std::vector<bool> Reduced() const;
    // The fields and the breakdown the sheet as it is now should show.
    Reference::Fields Expected() const;
    // The cells and the rows at the reduced rate, as the test's record of the steps keeps them.
    StepHistory::Snapshot Sheet() const;
    // The sheet is what the step the undo stack stands at left, but for a cell still being edited.
    std::optional<std::string> CheckSteps();
    std::optional<std::string> Check(const Action& done, const std::vector<AnsiString>& before,
                                     const std::vector<bool>& reducedBefore,
                                     const std::optional<TGridCoord>& editedBefore,
                                     const AnsiString& loadedBefore) const;
    // The rows' rates after the action against what it should have left of reducedBefore.
    std::optional<std::string> CheckRates(const Action& done, const std::vector<bool>& reducedBefore,
                                          const std::optional<std::vector<bool>>& pasted) const;

    std::int64_t FRate = 0;
    std::int64_t FReducedRate = 0;
    TTaxRounding FRounding = TTaxRounding::Fraction4;
    AnsiString FLastLoad; // the text the editor was last loaded with
    // What a round trip copied: the sheet and its fields, or the current cell's value and where it went.
    std::vector<AnsiString> FCopiedSheet;
    std::array<AnsiString, 4> FCopiedFields;
    std::vector<bool> FCopiedRates;
    std::optional<std::pair<TGridCoord, AnsiString>> FCopiedCell;
    std::unique_ptr<StepHistory> FHistory;
    std::unique_ptr<StepHistory> FFiles; // the file each step's sheet belongs to, as FModel numbers them
    FileModel FModel;
    std::vector<std::string> FExpectedModals; // what the last file command should have asked, in order
    std::vector<std::string> FSeenModals;     // and what it did
    std::optional<std::string> FOpened;       // the file the last action opened
    std::optional<std::string> FDoFailure;    // what went wrong while the action ran
    bool FNewWindow = false;                  // the action ended with a new window
    int FOutsideWrites = 0;
    TScopedEnvironment FEnvironment;
};

std::string RandomActionTest::FilePath(int which) const {
    return Dir.filePath(QString::fromLatin1(which == 0 ? "a.tsv" : "b.tsv")).toStdString();
}

// The rates and the breakdown after the fields, a row of their own: a file's sheet with other rates is
// not what was saved, and a sheet of no file with a row at the reduced rate has something to save.
FileModel::Sheet RandomActionTest::WholeSheet() const {
    FileModel::Sheet sheet = Cells();
    for (const AnsiString& field : Fields()) {
        sheet.push_back(field);
    }
    sheet.push_back({});
    sheet.push_back(Sheet().back());
    for (const QLabel* part : {Form->LblStandardPart, Form->LblReducedPart}) {
        sheet.push_back(part->isHidden() ? std::string() : part->text().toStdString());
    }
    return sheet;
}

void RandomActionTest::NewWindow(bool recover) {
    FNewWindow = true;
    QFile settings(Dir.filePath(QStringLiteral("kalnor.ini")));
    const QByteArray bytes = settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
    Reopen(bytes);
    Form->StartDraft(recover);
    Attach();
}

void RandomActionTest::Attach() {
    FLastLoad.clear();
    Grid()->OnGetEditText = [this, load = Grid()->OnGetEditText](TObject* Sender, int ACol, int ARow,
                                                                 AnsiString& Value) {
        FLastLoad = Value;
        load(Sender, ACol, ARow, Value);
    };
    FHistory = std::make_unique<StepHistory>(*Form->FSteps, [this]() -> std::optional<StepHistory::Snapshot> {
        return Grid()->EditorMode() ? std::nullopt : std::optional(Sheet());
    });
    // Told whenever a step is made, an open cell or not, so that it is never learned after a later opening.
    FFiles = std::make_unique<StepHistory>(*Form->FSteps, [this]() -> std::optional<StepHistory::Snapshot> {
        return StepHistory::Snapshot{std::to_string(FModel.Doc())};
    });
}

// Each window is answered once, after the poll has returned: an answer may bring up the next window in a
// loop of its own (the file dialog's question before it replaces a file), which the poll must see.
void RandomActionTest::AnswerModals(const Action& action, const std::function<void()>& act) {
    std::size_t next = 0;
    const auto answer = [&] { return next < action.Answers.size() ? action.Answers[next++] : 2; };
    // A window answered may still be up for a moment, and one under it shows again when it closes.
    std::vector<QPointer<QWidget>> answered;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || std::find(answered.begin(), answered.end(), modal) != answered.end()) {
            return;
        }
        answered.emplace_back(modal);
        QApplication::setActiveWindow(modal);
        std::function<void()> give;
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            FSeenModals.push_back("file dialog");
            const int chosen = answer();
            const std::string path = chosen < 2 ? FilePath(chosen) : std::string();
            if (path.empty() || (dialog->acceptMode() == QFileDialog::AcceptOpen && access(path.c_str(), F_OK) != 0)) {
                give = [dialog] { dialog->reject(); };
            } else {
                give = [dialog, path] {
                    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    name->setText(QString::fromStdString(path));
                    QTest::keyClick(name, Qt::Key_Return);
                };
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            FSeenModals.push_back("replace"); // the file dialog's own question before it replaces a file
            give = [box] { QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton); };
        } else {
            const auto* message = modal->findChild<QLabel*>(QStringLiteral("Message"));
            FSeenModals.push_back(message ? message->text().trimmed().toStdString() : "a window without a message");
            const char* const names[] = {"Yes", "No", "Cancel"};
            auto* button = modal->findChild<QPushButton*>(QString::fromLatin1(names[answer()]));
            for (const char* other : {"No", "OK"}) {
                button = button ? button : modal->findChild<QPushButton*>(QString::fromLatin1(other));
            }
            give = [button] { QTest::mouseClick(button, Qt::LeftButton); };
        }
        QTimer::singleShot(0, modal, give);
    });
    poll.start(5);
    act();
}

// What the command will ask and do is worked out first from the files as the test knows them and the
// answers it will give; the answers then go to whatever the program asks, and the checks hold the two
// against each other.
void RandomActionTest::DoFileCommand(const Action& action) {
    if (Grid()->EditorMode()) {
        Press(Qt::Key_Return);
    }
    const FileModel::Sheet now = WholeSheet();
    std::size_t next = 0;
    const auto answer = [&] { return next < action.Answers.size() ? action.Answers[next++] : 2; };
    std::vector<std::string>& asks = FExpectedModals;
    std::optional<std::string> savedTo;
    const auto saveAs = [&]() -> bool {
        asks.push_back("file dialog");
        const int chosen = answer();
        if (chosen == 2) {
            return false;
        }
        if (FModel.Holds(FilePath(chosen))) {
            asks.push_back("replace");
        }
        savedTo = FilePath(chosen);
        return true;
    };
    const auto save = [&]() -> bool {
        if (FModel.Path().empty()) {
            return saveAs();
        }
        if (FModel.ChangedOutside(FModel.Path())) {
            asks.push_back("'" + FModel.Name() + "' はほかで変更されています。上書きしますか？");
            if (answer() != 0) {
                return false;
            }
        }
        savedTo = FModel.Path();
        return true;
    };
    const auto askToSave = [&]() -> bool {
        if (!FModel.Unsaved(now)) {
            return true;
        }
        asks.push_back(FModel.Name() + " への変更を保存しますか？");
        switch (answer()) {
        case 0:
            return save();
        case 1:
            return true;
        default:
            return false;
        }
    };
    bool closes = false;
    switch (action.What) {
    case Kind::Save:
        save();
        break;
    case Kind::SaveAs:
        saveAs();
        break;
    case Kind::Open:
        if (askToSave()) {
            asks.push_back("file dialog");
            if (const int chosen = answer(); chosen < 2 && FModel.Holds(FilePath(chosen))) {
                FOpened = FilePath(chosen);
            }
        }
        break;
    default:
        closes = askToSave();
        break;
    }
    if (savedTo) {
        FModel.Saved(*savedTo, now, "\xEF\xBB\xBF" + QuotationOf(Cells(), Reduced(), Expected()).toStdString());
    }
    if (FOpened) {
        FModel.NewDoc(*FOpened); // before the step is made, so that the step is known to be the file's
    }
    AnswerModals(action, [&] {
        switch (action.What) {
        case Kind::Save:
            Press(Qt::Key_S, Qt::ControlModifier);
            break;
        case Kind::SaveAs:
            Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case Kind::Open:
            Press(Qt::Key_O, Qt::ControlModifier);
            break;
        default:
            Form->close();
            break;
        }
    });
    if (FOpened) {
        FModel.Read(*FOpened, WholeSheet());
    }
    if (action.What == Kind::Close && closes == Form->isVisible()) {
        FDoFailure = closes ? "the close box left the window open" : "the close box closed the window";
    } else if (closes && FSeenModals == FExpectedModals) {
        Form->EndDraft();
        FModel.NewWindow();
        NewWindow(false);
    }
}

// As the program does on the signal: the draft written at once, then the end, and a start that recovers.
// What is still being typed into an open cell is no step yet, and not kept.
void RandomActionTest::Signal() {
    std::vector<AnsiString> before = Cells();
    const std::vector<bool> reduced = Reduced();
    const bool editing = Grid()->EditorMode();
    const auto edited = static_cast<std::size_t>(Grid()->Row() * Grid()->ColCount() + Grid()->Col());
    const std::string path = FModel.Path();
    Form->EndBySignal();
    FModel.NewWindow(path);
    NewWindow(true);
    if (editing) {
        before[edited] = Cells()[edited];
    }
    if (Cells() != before) {
        FDoFailure = "the start after the signal did not show the sheet as it was";
    } else if (Reduced() != reduced) {
        FDoFailure = "the start after the signal did not give the rows their rates";
    } else if (Form->FSteps->count() != 0) {
        FDoFailure = "the start after the signal has steps to undo";
    }
}

QPoint RandomActionTest::LinePoint(int col, int line) const {
    const int row = line == 0 ? 0 : Grid()->TopRow() + line - 1;
    if (col >= Grid()->ColCount()) {
        const TRect first = Grid()->CellRect(0, row);
        return QPoint(Grid()->viewport()->width() - 3, first.Top + 3);
    }
    const TRect rect = Grid()->CellRect(col, row);
    return QPoint((rect.Left + rect.Right) / 2, rect.Top + 3);
}

void RandomActionTest::Do(const Action& action) {
    Activate(); // the user acts on the window in front
    if (const KeyPress* key = KeyPressOf(action.What)) {
        Press(key->Key, key->Modifiers);
        return;
    }
    switch (action.What) {
    case Kind::Type:
        Type(action.Text);
        break;
    case Kind::Paste:
    case Kind::PasteBlock:
        QApplication::clipboard()->setText(action.Text);
        Press(Qt::Key_V, Qt::ControlModifier);
        break;
    case Kind::RoundTripQuotation:
        Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        FCopiedSheet = Cells();
        FCopiedFields = Fields();
        FCopiedRates = Reduced();
        AnswerClear("Yes");
        Press(Qt::Key_V, Qt::ControlModifier);
        break;
    case Kind::MenuUndo:
    case Kind::MenuRedo:
        Press(Qt::Key_E, Qt::AltModifier);
        if (QWidget* menu = QApplication::activePopupWidget()) {
            QTest::keyClick(menu, action.What == Kind::MenuUndo ? Qt::Key_U : Qt::Key_R);
        }
        // A disabled item leaves its menu open: Escape closes it, and once more leaves the menu bar.
        if (QWidget* menu = QApplication::activePopupWidget()) {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
        if (QApplication::focusWidget() == Form->MnuMain) {
            QTest::keyClick(Form->MnuMain, Qt::Key_Escape);
        }
        break;
    case Kind::Rounding:
        Press(Qt::Key_O, Qt::AltModifier);
        for (const Qt::Key key : {Qt::Key_R, Roundings[static_cast<std::size_t>(action.Line)].Letter}) {
            if (QWidget* menu = QApplication::activePopupWidget()) {
                QTest::keyClick(menu, key);
            }
        }
        FRounding = static_cast<TTaxRounding>(action.Line);
        break;
    case Kind::UndoAll:
        if (Grid()->EditorMode()) {
            Press(Qt::Key_Return);
        }
        for (int left = Form->FSteps->count(); left >= 0 && Form->MnuUndo->isEnabled(); --left) {
            Press(Qt::Key_Z, Qt::ControlModifier);
        }
        break;
    case Kind::RoundTripCell: {
        FCopiedCell.reset();
        if (Grid()->EditorMode() || !Grid()->hasFocus()) {
            break; // Ctrl+C would copy the editor's selection or a field's
        }
        Press(Qt::Key_C, Qt::ControlModifier);
        const AnsiString value = Cell(Grid()->Col(), Grid()->Row());
        Press(Grid()->Row() < Grid()->RowCount() - 1 ? Qt::Key_Down : Qt::Key_Up);
        Press(Qt::Key_V, Qt::ControlModifier);
        FCopiedCell = {TGridCoord{Grid()->Col(), Grid()->Row()}, value};
        break;
    }
    case Kind::PasteSame:
        QApplication::clipboard()->setText(ToQString(Cell(Grid()->Col(), Grid()->Row())));
        Press(Qt::Key_V, Qt::ControlModifier);
        break;
    case Kind::Click:
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, LinePoint(action.Col, action.Line));
        break;
    case Kind::DoubleClick:
        DoubleClick(Grid()->viewport(), LinePoint(action.Col, action.Line));
        break;
    case Kind::DoubleClickEditor:
        if (Grid()->EditorMode()) {
            DoubleClick(Grid()->InplaceEditor(), QPoint(3, 3));
        }
        break;
    case Kind::ClickField:
        QTest::mouseClick(Form->EdtGokei, Qt::LeftButton);
        break;
    case Kind::ClearYes:
        AnswerClear("Yes");
        break;
    case Kind::ClearNo:
        AnswerClear("No");
        break;
    case Kind::Save:
    case Kind::SaveAs:
    case Kind::Open:
    case Kind::Close:
        DoFileCommand(action);
        break;
    case Kind::ChangeOutside: {
        const std::string path = FilePath(action.Line == 1 ? 1 : 0);
        if (action.Line == 2) {
            unlink(path.c_str());
            FModel.WrittenOutside(path, std::nullopt);
            break;
        }
        // As spreadsheets save: a new file put in the old one's place.
        const int written = ++FOutsideWrites;
        const std::string bytes = "\xEF\xBB\xBF番号\t単価\t数量\t金額\t小計対象\r\n" +
                                  std::to_string(written % 100 + 1) + "\t" + std::to_string(written) + "\t2\t" +
                                  std::to_string(2 * written) + "\t\r\n";
        FileFixture::WriteBytes(path + ".new", bytes);
        rename((path + ".new").c_str(), path.c_str());
        FModel.WrittenOutside(path, bytes);
        break;
    }
    case Kind::Signal:
        Signal();
        break;
    case Kind::Resize:
        Form->resize(action.Size);
        break;
    case Kind::Wheel: {
        const QPointF at(50, 50);
        QWheelEvent wheel(at, Grid()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * action.Line), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Grid()->viewport(), &wheel);
        break;
    }
    default:
        break;
    }
}

std::vector<AnsiString> RandomActionTest::Cells() const {
    std::vector<AnsiString> cells;
    for (int r = 0; r < Grid()->RowCount(); ++r) {
        for (int c = 0; c < Grid()->ColCount(); ++c) {
            cells.push_back(Cell(c, r));
        }
    }
    return cells;
}

std::vector<bool> RandomActionTest::Reduced() const {
    return Form->FReducedRows;
}

Reference::Fields RandomActionTest::Expected() const {
    std::vector<std::string> amounts;
    std::vector<std::string> labels;
    std::vector<bool> reduced;
    for (int r = 1; r < Grid()->RowCount(); ++r) {
        amounts.push_back(Cell(3, r));
        labels.push_back(Cell(0, r));
        reduced.push_back(Form->FReducedRows[static_cast<std::size_t>(r)]);
    }
    return Reference::ExpectedFields(amounts, labels, reduced, FRate, FReducedRate, FRounding);
}

// Without the fields: a change of rounding changes them without a step. They are held against the
// reference after every action instead. The rows at the reduced rate, by number, after the cells.
StepHistory::Snapshot RandomActionTest::Sheet() const {
    StepHistory::Snapshot sheet = Cells();
    std::string reduced;
    for (std::size_t r = 1; r < Form->FReducedRows.size(); ++r) {
        if (Form->FReducedRows[r]) {
            if (!reduced.empty()) {
                reduced += ' ';
            }
            reduced += std::to_string(r);
        }
    }
    sheet.push_back(reduced);
    return sheet;
}

std::optional<std::string> RandomActionTest::CheckSteps() {
    FModel.SetDoc(std::stoi(FFiles->Expected()->front())); // undo and redo give back the step's file
    const std::optional<StepHistory::Snapshot>& expected = FHistory->Expected();
    if (!expected) {
        if (!Grid()->EditorMode()) {
            FHistory->Learn(); // made while a cell was open, first seen now
        }
        return std::nullopt;
    }
    const StepHistory::Snapshot now = Sheet();
    const auto cols = static_cast<std::size_t>(Grid()->ColCount());
    const std::size_t cells = cols * static_cast<std::size_t>(Grid()->RowCount());
    const std::size_t edited =
        Grid()->EditorMode() ? static_cast<std::size_t>(Grid()->Row()) * cols + static_cast<std::size_t>(Grid()->Col())
                             : now.size();
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (i != edited && now[i] != (*expected)[i]) {
            std::ostringstream why;
            why << "at undo step " << Form->FSteps->index() << " of " << Form->FSteps->count() << " ";
            if (i < cells) {
                why << "cell " << i % cols << "," << i / cols;
            } else {
                why << "the rows at the reduced rate";
            }
            why << " shows '" << now[i] << "' where the step left '" << (*expected)[i] << "'";
            return why.str();
        }
    }
    return std::nullopt;
}

std::optional<std::string> RandomActionTest::Check(const Action& done, const std::vector<AnsiString>& before,
                                                   const std::vector<bool>& reducedBefore,
                                                   const std::optional<TGridCoord>& editedBefore,
                                                   const AnsiString& loadedBefore) const {
    std::ostringstream why;
    if (ModalIsUp()) {
        return "a modal window is still up";
    }
    const bool editing = Grid()->EditorMode();
    if (editing && FromQString(Grid()->InplaceEditor()->text()) != Cell(Grid()->Col(), Grid()->Row())) {
        return "the cell under the editor differs from the editor's text";
    }
    if (Form->FReducedRows.size() != static_cast<std::size_t>(Grid()->RowCount())) {
        return "the rates are kept for " + std::to_string(Form->FReducedRows.size()) + " rows";
    }
    for (int r = 1; r < Grid()->RowCount(); ++r) {
        const AnsiString label = Cell(0, r);
        if (label != std::to_string(r) && label != "* " + std::to_string(r)) {
            why << "row " << r << " has the label '" << label << "'";
            return why.str();
        }
        if (editing && r == Grid()->Row()) {
            continue; // its price and quantity may be uncommitted
        }
        const auto price = Reference::ReadInteger(Cell(1, r), 32).value_or(0);
        const auto quantity = Reference::ReadInteger(Cell(2, r), 32).value_or(0);
        if (Cell(1, r) != Reference::CellText(price) || Cell(2, r) != Reference::CellText(quantity) ||
            Cell(3, r) != Reference::CellText(price * quantity)) {
            why << "row " << r << " shows '" << Cell(1, r) << "' x '" << Cell(2, r) << "' = '" << Cell(3, r) << "'";
            return why.str();
        }
    }
    const Reference::Fields expected = Expected();
    const std::array<AnsiString, 4> shown = Fields();
    if (shown != std::array<AnsiString, 4>{expected.Gokei, expected.ZeiKei, expected.SouKei, expected.Syokei}) {
        why << "the fields show " << shown[0] << " / " << shown[1] << " / " << shown[2] << " / " << shown[3]
            << " instead of " << expected.Gokei << " / " << expected.ZeiKei << " / " << expected.SouKei << " / "
            << expected.Syokei;
        return why.str();
    }
    // The breakdown: a line for each rate while a row is at the reduced rate, none otherwise.
    const std::array<const QLabel*, 2> parts{Form->LblStandardPart, Form->LblReducedPart};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool due = !expected.Rates.empty();
        if (parts[i]->isHidden() == due) {
            why << "the " << (i == 0 ? "standard" : "reduced") << " rate's line is " << (due ? "hidden" : "shown")
                << (due ? " where it reads '" + PartText(expected.Rates[i]).toStdString() + "'" : std::string());
            return why.str();
        }
        if (due && parts[i]->text() != PartText(expected.Rates[i])) {
            why << "the " << (i == 0 ? "standard" : "reduced") << " rate's line reads '"
                << parts[i]->text().toStdString() << "' instead of '" << PartText(expected.Rates[i]).toStdString()
                << "'";
            return why.str();
        }
    }
    const std::string rateText = Reference::RateStatusText(
        FRate, expected.Rates.empty() ? std::nullopt : std::optional(FReducedRate), FRounding);
    if (Form->StbTaxRate->text().toStdString() != rateText) {
        return "the status bar reads '" + Form->StbTaxRate->text().toStdString() + "' instead of '" + rateText + "'";
    }

    const std::vector<AnsiString> after = Cells();
    const int cols = Grid()->ColCount();
    std::optional<std::vector<bool>> pastedRates; // what a paste left them, where the reference reads it
    switch (done.What) {
    case Kind::Escape:
        if (editedBefore) {
            const AnsiString restored = Cell(editedBefore->X, editedBefore->Y);
            if (editing || restored != loadedBefore) {
                why << "Escape left '" << restored << "' instead of '" << loadedBefore << "', the text last loaded"
                    << (editing ? ", and the editor open" : "");
                return why.str();
            }
        }
        break;
    case Kind::ClearYes:
        for (int r = 1; r < Grid()->RowCount(); ++r) {
            for (int c = 1; c < cols; ++c) {
                if (!Cell(c, r).empty()) {
                    why << "cell " << c << "," << r << " holds '" << Cell(c, r) << "' after Clear";
                    return why.str();
                }
            }
            if (Cell(0, r) != std::to_string(r)) {
                return "a row is still marked after Clear";
            }
        }
        if (Grid()->Col() != 1 || Grid()->Row() != 1) {
            return "Clear did not move to the first cell";
        }
        break;
    case Kind::ClearNo:
        if (after != before) {
            return "Clear answered No changed the sheet";
        }
        break;
    case Kind::ClearMarks:
        for (std::size_t i = 0; i < after.size(); ++i) {
            const int r = static_cast<int>(i) / cols;
            if (i % static_cast<std::size_t>(cols) == 0 ? r > 0 && after[i] != std::to_string(r)
                                                        : after[i] != before[i]) {
                return "Ctrl+Q did more or less than unmark the rows";
            }
        }
        break;
    case Kind::Paste:
    case Kind::PasteBlock: {
        // A block goes to the sheet also from an open cell, whose typing is committed first, as Enter would.
        const bool block = done.Text.contains(QLatin1Char('\t')) || done.Text.contains(QLatin1Char('\n')) ||
                           done.Text.contains(QLatin1Char('\r'));
        if ((!editedBefore || block) && Grid()->hasFocus()) {
            const std::vector<std::string> committed =
                editedBefore ? WithRowCommitted(before, editedBefore->Y, cols) : before;
            const Reference::Pasted pasted =
                Reference::Paste(done.Text, Grid()->Col(), Grid()->Row(), committed, reducedBefore);
            pastedRates = pasted.Reduced;
            if (after != pasted.Cells) {
                return "the pasted block did not fill the rows as a second reading of it does";
            }
            if (StatusMessage().toStdString() != pasted.Message) {
                return "the paste said '" + StatusMessage().toStdString() + "' instead of '" + pasted.Message + "'";
            }
        }
        break;
    }
    case Kind::Enter:
        if (editedBefore && !editing) {
            // The row as a user's numbers read: what cannot be read emptied, and the status bar saying so.
            const int row = editedBefore->Y;
            const std::size_t at = static_cast<std::size_t>(row * cols);
            const std::optional<Reference::Wide> price = Reference::ReadUserNumber(before[at + 1]);
            const std::optional<Reference::Wide> quantity = Reference::ReadUserNumber(before[at + 2]);
            const std::vector<std::string> committed = WithRowCommitted(before, row, cols);
            if (after[at + 1] != committed[at + 1] || after[at + 2] != committed[at + 2]) {
                why << "'" << before[at + 1] << "' x '" << before[at + 2] << "' committed as '" << after[at + 1]
                    << "' x '" << after[at + 2] << "'";
                return why.str();
            }
            if (!price || !quantity) {
                const int col = price ? 2 : 1;
                const QString text = ToQString(before[at + static_cast<std::size_t>(col)]);
                const QString message = QString::fromUtf8("'%1' は数値として読めません（%2行目の%3）")
                                            .arg(text.size() > 16 ? text.left(16) + QChar(u'…') : text,
                                                 QString::number(row), QString::fromUtf8(price ? "数量" : "単価"));
                if (StatusMessage() != message) {
                    return "an unreadable entry said '" + StatusMessage().toStdString() + "'";
                }
            }
        }
        break;
    case Kind::UndoAll:
        if (Form->FSteps->index() != 0 || editing) {
            return "Ctrl+Z did not take back every step";
        }
        break;
    case Kind::RoundTripQuotation:
        if (after != FCopiedSheet || Fields() != FCopiedFields) {
            return "the quotation copied, cleared and pasted back is not the sheet that was copied";
        }
        if (Reduced() != FCopiedRates) {
            return "the quotation copied, cleared and pasted back does not give the rows their rates";
        }
        break;
    case Kind::RoundTripCell:
        if (FCopiedCell && Cell(FCopiedCell->first.X, FCopiedCell->first.Y) != FCopiedCell->second) {
            return "the cell copied holds '" + FCopiedCell->second + "', pasted it gave '" +
                   Cell(FCopiedCell->first.X, FCopiedCell->first.Y) + "'";
        }
        break;
    case Kind::CopyCell:
        if (after != before) {
            return "Ctrl+C changed the sheet";
        }
        // Only the grid itself takes Ctrl+C so; the editor or a total field copies its own selection.
        if (Grid()->hasFocus()) {
            const AnsiString cell = Grid()->DisplayText(Grid()->Col(), Grid()->Row());
            if (QApplication::clipboard()->text() != (cell.empty() ? QStringLiteral("0") : ToQString(cell))) {
                return "Ctrl+C did not copy the current cell as shown, or 0 for an empty one";
            }
        }
        break;
    case Kind::CopyQuotation: {
        if (editing) {
            return "the editor is still open after copying the quotation";
        }
        if (QApplication::clipboard()->text() != QuotationOf(after, Reduced(), expected)) {
            return "the copied quotation is not the sheet's rows, rates and totals";
        }
        break;
    }
    case Kind::ToggleMark: {
        const int row = Grid()->Row();
        const std::size_t label = static_cast<std::size_t>(row * cols);
        const AnsiString toggled =
            before[label] == std::to_string(row) ? "* " + std::to_string(row) : std::to_string(row);
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i] != (i == label ? toggled : before[i])) {
                return "Ctrl+T did more or less than switch the current row's mark";
            }
        }
        break;
    }
    case Kind::ToggleRate:
        // Only the rate is the step's: what is being typed stays in the open editor, uncommitted.
        if (after != before) {
            return "Ctrl+R changed the cells";
        }
        if (editedBefore && (!editing || Grid()->Col() != editedBefore->X || Grid()->Row() != editedBefore->Y)) {
            return "Ctrl+R closed or moved the open editor";
        }
        break;
    default:
        break;
    }
    return CheckRates(done, reducedBefore, pastedRates);
}

std::optional<std::string> RandomActionTest::CheckRates(const Action& done, const std::vector<bool>& reducedBefore,
                                                        const std::optional<std::vector<bool>>& pasted) const {
    std::vector<bool> due = reducedBefore;
    switch (done.What) {
    case Kind::ToggleRate:
        due[static_cast<std::size_t>(Grid()->Row())].flip();
        break;
    case Kind::ClearYes:
        due.assign(due.size(), false);
        break;
    case Kind::Close:
        if (FNewWindow) {
            due.assign(static_cast<std::size_t>(Grid()->RowCount()), false);
        }
        break;
    case Kind::Paste:
    case Kind::PasteBlock:
        due = pasted.value_or(due);
        break;
    case Kind::RoundTripQuotation:
        due = FCopiedRates;
        break;
    case Kind::Open:
        if (FOpened) {
            return std::nullopt; // as the file gives them, which CheckFiles holds them against
        }
        break;
    case Kind::Undo:
    case Kind::Redo:
    case Kind::RedoShift:
    case Kind::MenuUndo:
    case Kind::MenuRedo:
    case Kind::UndoAll:
    case Kind::Signal:
        return std::nullopt; // as the step gives them, or the sheet before the signal, checked elsewhere
    default:
        break;
    }
    const std::vector<bool> now = Reduced();
    for (std::size_t r = 1; r < now.size(); ++r) {
        if (r >= due.size() || now[r] != due[r]) {
            return "row " + std::to_string(r) + " is at the " + (now[r] ? "reduced" : "standard") +
                   " rate where it should be at the other";
        }
    }
    return std::nullopt;
}

std::optional<Failure> RandomActionTest::Run(const std::vector<Action>& actions, const Rate& rate,
                                             const Rate& reducedRate, TTaxRounding rounding) {
    for (const int which : {0, 1}) {
        unlink(FilePath(which).c_str());
    }
    QDir(Dir.filePath(QStringLiteral("state"))).removeRecursively(); // no session's drafts reach the next
    QByteArray settings = QByteArray("[TAX]\r\nRATE=") + rate.Text + "\r\n";
    if (reducedRate.Text) {
        settings += QByteArray("REDUCED_RATE=") + reducedRate.Text + "\r\n";
    }
    Reopen(settings + "ROUNDING=" + Roundings[static_cast<std::size_t>(rounding)].Stored + "\r\n");
    FRate = rate.Count;
    FReducedRate = reducedRate.Count;
    FRounding = rounding;
    if (Form->FTaxRate != rate.Count || Form->FReducedRate != reducedRate.Count || Form->FTaxRounding != rounding) {
        return Failure{0, "the window started at the rate " + std::to_string(Form->FTaxRate) + ", reduced rate " +
                              std::to_string(Form->FReducedRate) + ", rounding " +
                              std::to_string(static_cast<int>(Form->FTaxRounding))};
    }
    FModel = FileModel();
    FOutsideWrites = 0;
    Form->StartDraft(false);
    Attach();
    const auto end = [this] {
        FHistory.reset();
        FFiles.reset();
        Form->EndDraft();
    };
    for (std::size_t step = 0; step < actions.size(); ++step) {
        const std::vector<AnsiString> before = Cells();
        const std::vector<bool> reducedBefore = Reduced();
        const std::optional<TGridCoord> edited =
            Grid()->EditorMode() ? std::optional<TGridCoord>({Grid()->Col(), Grid()->Row()}) : std::nullopt;
        const AnsiString loaded = FLastLoad;
        FExpectedModals.clear();
        FSeenModals.clear();
        FOpened.reset();
        FDoFailure.reset();
        FNewWindow = false;
        Do(actions[step]);
        std::optional<std::string> why =
            FDoFailure ? FDoFailure : Check(actions[step], before, reducedBefore, edited, loaded);
        if (!why) {
            why = CheckSteps();
        }
        if (!why) {
            why = CheckFiles(actions[step]);
        }
        if (why) {
            end();
            return Failure{step, *why};
        }
    }
    end();
    return std::nullopt;
}

std::optional<std::string> RandomActionTest::CheckFiles(const Action& done) const {
    const auto listed = [](const std::vector<std::string>& asked) {
        std::string list;
        for (const std::string& one : asked) {
            list += (list.empty() ? "" : ", ") + one;
        }
        return "[" + list + "]";
    };
    if (FSeenModals != FExpectedModals) {
        return "the file command brought up " + listed(FSeenModals) + " where " + listed(FExpectedModals) + " was due";
    }
    // An open cell may hold what is not committed yet; the title tells of committed steps only.
    const std::string title = FromQString(Form->windowTitle());
    if (!Grid()->EditorMode() && title != FModel.Caption(WholeSheet())) {
        return "the title reads '" + title + "' instead of '" + FModel.Caption(WholeSheet()) + "'";
    }
    for (const int which : {0, 1}) {
        QFile file(QString::fromStdString(FilePath(which)));
        const std::optional<std::string> holds =
            file.open(QIODevice::ReadOnly) ? std::optional(file.readAll().toStdString()) : std::nullopt;
        if (holds != FModel.Holds(FilePath(which))) {
            return std::string(which == 0 ? "a.tsv" : "b.tsv") + " does not hold what was last saved to it";
        }
    }
    if (done.What == Kind::Open && FOpened) {
        std::vector<std::string> empty;
        for (int r = 0; r < Grid()->RowCount(); ++r) {
            const std::array<std::string, 4> row = r == 0 ? std::array<std::string, 4>{"", "単価", "数量", "金額"}
                                                          : std::array<std::string, 4>{std::to_string(r), "", "", ""};
            empty.insert(empty.end(), row.begin(), row.end());
        }
        const std::string bytes = *FModel.Holds(*FOpened);
        const Reference::Pasted opened = Reference::Paste(QString::fromUtf8(bytes.substr(3)), 1, 1, empty);
        if (Cells() != opened.Cells) {
            return "the sheet opened is not what the file gives as a block pasted into an empty sheet";
        }
        if (Reduced() != opened.Reduced) {
            return "the sheet opened does not give its rows the rates the file gives them";
        }
    }
    return std::nullopt;
}

std::vector<Action> RandomActionTest::Shrink(std::vector<Action> actions, const Rate& rate, const Rate& reducedRate,
                                             TTaxRounding rounding) {
    const auto fails = [&](const std::vector<Action>& candidate) {
        return Run(candidate, rate, reducedRate, rounding).has_value();
    };
    for (std::size_t run = actions.size() / 2; run >= 1; run /= 2) {
        for (std::size_t start = 0; start + run <= actions.size();) {
            std::vector<Action> candidate = actions;
            candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(start),
                            candidate.begin() + static_cast<std::ptrdiff_t>(start + run));
            if (fails(candidate)) {
                actions = std::move(candidate);
            } else {
                start += run;
            }
        }
    }
    return actions;
}

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

// State: a new window at one of several standard and reduced rates and roundings. Action: a random session of keys,
// clicks, pastes, clears, switches of rows' rates, undo, redo, scrolling and changes of rounding, ended by undoing
// everything. Expected: after every action each committed row's amount is its price × quantity, the fields, the
// breakdown by rate and the status bar's rate are the sheet's, the sheet and its rates are what its undo step left,
// and Escape, Clear, Ctrl+Q, Ctrl+R, pastes and copies leave what they promise.
TEST_F(RandomActionTest, WhatTheSheetShowsAlwaysAddsUp) {
    const std::uint64_t wanted = EnvNumber("KALNOR_RANDOM_ACTIONS", 4000);
    const std::uint64_t firstSeed = EnvNumber("KALNOR_RANDOM_SEED", 1);
    std::uint64_t done = 0;
    for (std::uint64_t seed = firstSeed; done < wanted; ++seed) {
        std::mt19937_64 random(seed);
        const Rate& rate = Rates[std::uniform_int_distribution<std::size_t>(0, Rates.size() - 1)(random)];
        const auto rounding = static_cast<TTaxRounding>(std::uniform_int_distribution<int>(0, 3)(random));
        const Rate& reducedRate =
            ReducedRates[std::uniform_int_distribution<std::size_t>(0, ReducedRates.size() - 1)(random)];
        std::vector<Action> actions;
        for (int i = 0; i < SessionLength; ++i) {
            actions.push_back(RandomAction(random));
        }
        Action undoAll;
        undoAll.What = Kind::UndoAll; // which must give back the empty start
        actions.push_back(undoAll);
        if (const std::optional<Failure> failure = Run(actions, rate, reducedRate, rounding)) {
            actions.resize(failure->Step + 1);
            const std::vector<Action> shortest = Shrink(actions, rate, reducedRate, rounding);
            std::ostringstream steps;
            for (const Action& action : shortest) {
                steps << "\n  " << Describe(action);
            }
            FAIL() << "seed " << seed << " at the rate " << rate.Text << ", reduced rate "
                   << (reducedRate.Text ? reducedRate.Text : "not set") << ", rounding "
                   << Roundings[static_cast<std::size_t>(rounding)].Stored << ", after action " << failure->Step + 1
                   << ": " << failure->Why << "\nshortest failing list (" << shortest.size()
                   << " actions, on a new window):" << steps.str() << "\nit ends: "
                   << Run(shortest, rate, reducedRate, rounding).value_or(Failure{0, "(passed on replay)"}).Why;
        }
        done += actions.size();
    }
    std::cout << done << " random actions from seed " << firstSeed << " passed\n";
}

} // namespace
