// What a commit costs in the main window, beside a plain QTableWidget window doing the same and beside the
// least plain Qt does to show it (the row's three cells repainted and the four totals shown in read-only
// line edits, as a screen reader needs them; also with the totals merely painted), all in one run:
// through real keys (a digit typed, then Enter, with only the Enter measured) and through the direct call
// that Enter ends in. Also RecalcTotals, with the tax as it is and in whole yen, beside the floor of parsing the 100
// amounts and row labels, and a paste of 10 MiB of lines, and the undo and redo of a 100-row paste; last, the heap
// 10,000 undo steps of single rows keep, and 10,000 of 100 rows. Prints CPU-time medians over repetitions and their
// ratios. With --count, runs each case a fixed number of times for valgrind's callgrind instead:
// scripts/count-instructions reads the counts.

#include "Counted.h"
#include "PeerWindows.h"

#include "app/FR0010MN.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "sheet/CellNumbers.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Row = 4; // the row every commit rewrites; it is marked, so that all four totals change

struct Case {
    const char* Name;
    std::function<void()> Prepare; // not measured: activating the window, typing the digit
    std::function<void()> Commit;
};

void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Activate(QWidget* window, QWidget* focus) {
    if (QApplication::activeWindow() != window) {
        QApplication::setActiveWindow(window);
        focus->setFocus();
        Settle();
    }
}

// Every row filled, every other one marked.
void FillSheet(TFrmFR0010MN& form) {
    for (int r = 1; r < form.SGMain->RowCount(); ++r) {
        form.SGMain->Cells[1][r] = IntToStr(1000 + r);
        form.SGMain->Cells[2][r] = IntToStr(r);
        form.SGMain->Cells[3][r] = IntToStr((1000 + r) * r);
        if (r % 2 == 0) {
            form.SGMain->Cells[0][r] = "* " + IntToStr(r);
        }
    }
    form.RecalcTotals();
}

void FillPeer(TablePeer& peer) {
    for (int r = 0; r < peer.Table->rowCount(); ++r) {
        peer.Table->setItem(r, 1, new QTableWidgetItem(QString::number(r + 1)));
        peer.Table->setItem(r, 0, new QTableWidgetItem(QString::number(1001 + r)));
        if (r % 2 == 1) {
            peer.Table->verticalHeaderItem(r)->setText(QStringLiteral("* %1").arg(r + 1));
        }
    }
}

Qt::Key NextDigit() {
    static int digit = 0;
    digit = digit % 9 + 1;
    return static_cast<Qt::Key>(Qt::Key_0 + digit);
}

// 100 lines from the first row, each time other figures, so that every paste is a step.
void PasteHundredRows(TFrmFR0010MN& form, TStringGrid* grid) {
    static int paste = 0;
    QApplication::clipboard()->setText(QStringLiteral("%1\t3\r\n").arg(++paste % 2 ? 1200 : 1300).repeated(100));
    Activate(&form, grid);
    grid->SetRow(1);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    Settle();
}

constexpr const char* Ideal = "ideal floor: 3 cells painted, 4 line edits";
constexpr const char* Painted = "paint floor: 7 areas painted";

std::vector<Case> Cases(TFrmFR0010MN& form, TablePeer& peer, IdealFloor& ideal, IdealFloor& painted) {
    TStringGrid* grid = form.SGMain;
    const auto enter = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Settle();
    };
    std::vector<AnsiString> amounts;
    std::vector<AnsiString> labels;
    for (int r = 1; r < grid->RowCount(); ++r) {
        amounts.push_back(grid->Cells[3][r]);
        labels.push_back(grid->Cells[0][r]);
    }
    return {
        {"RecalcTotals floor: parse and sum 100 amounts and labels", [] {},
         [amounts, labels] {
             long long total = 0;
             long long subtotal = 0;
             for (size_t i = 0; i < amounts.size(); ++i) {
                 const long long amount = StrToInt64Def(amounts[i], 0);
                 total += amount;
                 subtotal += IsMarkedLabel(labels[i]) ? amount : 0;
             }
             benchmark::DoNotOptimize(total);
             benchmark::DoNotOptimize(subtotal);
         }},
        {"RecalcTotals", [] {}, [&form] { form.RecalcTotals(); }},
        {"RecalcTotals, tax in whole yen", [] {},
         [&form] {
             form.FTaxRounding = TTaxRounding::HalfUp;
             form.RecalcTotals();
             form.FTaxRounding = TTaxRounding::Fraction4;
         }},
        {Ideal, [] {},
         [&ideal] {
             static long long price = 1;
             ideal.Show(price++ % 5000 + 1, 7);
             Settle();
         }},
        {Painted, [] {},
         [&painted] {
             static long long price = 1;
             painted.Show(price++ % 5000 + 1, 7);
             Settle();
         }},
        {"Kalnor commit through Enter",
         [&form, grid] {
             Activate(&form, grid);
             QTest::keyClick(grid, NextDigit());
         },
         enter},
        {"QTableWidget commit through Enter",
         [&peer] {
             Activate(&peer, peer.Table);
             QTest::keyClick(peer.Table, NextDigit());
         },
         enter},
        {"Kalnor commit, direct", [] {},
         [&form, grid] {
             static int price = 1;
             const AnsiString text = IntToStr(price++ % 5000 + 1);
             grid->Cells[1][Row] = text;
             form.FEditText = text;
             form.SGMainSetEditText(grid, 1, Row, text);
             Settle();
         }},
        {"QTableWidget commit, direct", [] {},
         [&peer] {
             static int price = 1;
             peer.Table->item(Row - 1, 0)->setText(QString::number(price++ % 5000 + 1));
             Settle();
         }},
        // Last, as it fills the rows below the current one: 10 MiB of lines, 98 of them taken.
        {"Kalnor paste of 10 MiB through Ctrl+V",
         [&form, grid] {
             static const QString huge = QStringLiteral("1234\t5\r\n").repeated((10 << 20) / 8);
             if (QApplication::clipboard()->text().size() != huge.size()) {
                 QApplication::clipboard()->setText(huge);
             }
             Activate(&form, grid);
         },
         [grid] {
             QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
             Settle();
         }},
        // A step of 100 rows, taken back and given again from the keyboard.
        {"Kalnor undo of a 100-row paste through Ctrl+Z", [&form, grid] { PasteHundredRows(form, grid); },
         [grid] {
             QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
             Settle();
         }},
        {"Kalnor redo of a 100-row paste through Ctrl+Y",
         [&form, grid] {
             PasteHundredRows(form, grid);
             QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
             Settle();
         },
         [grid] {
             QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
             Settle();
         }},
    };
}

// What 10,000 steps of one row each keep: the heap in use before and after them, per step kept.
void ReportStepMemory(TFrmFR0010MN& form) {
    constexpr int steps = 10000;
    form.FSteps->clear();
    Settle();
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < steps; ++i) {
        const int row = i % 100 + 1;
        const AnsiString text = IntToStr(i + 1);
        form.SGMain->Cells[1][row] = text;
        form.FEditText = text;
        form.SGMainSetEditText(form.SGMain, 1, row, text);
    }
    Settle();
    const std::size_t after = mallinfo2().uordblks;
    std::printf("\n%d single-row steps kept (of %d) hold %zu bytes of heap, %zu a step\n", form.FSteps->count(), steps,
                after - before, (after - before) / static_cast<std::size_t>(form.FSteps->count()));
}

// What 10,000 pastes of 100 rows each keep, every amount 19 digits long: the history stays within its bound.
void ReportPasteStepMemory(TFrmFR0010MN& form) {
    constexpr int steps = 10000;
    form.FSteps->clear();
    Settle();
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < steps; ++i) {
        QApplication::clipboard()->setText(QStringLiteral("%1\t2000000000\r\n").arg(2000000000 - i).repeated(100));
        form.SGMain->SetCol(1);
        form.SGMain->SetRow(1);
        form.PasteBlock();
    }
    Settle();
    const std::size_t after = mallinfo2().uordblks;
    std::printf("%d pasted 100-row steps kept (of %d) hold %zu bytes of heap (%.1f MiB), %zu a step\n",
                form.FSteps->count(), steps, after - before, static_cast<double>(after - before) / (1 << 20),
                (after - before) / static_cast<std::size_t>(form.FSteps->count()));
}

// Under callgrind, each case's commits after warming up are counted, apart from their preparation.
void Count(const std::vector<Case>& cases) {
    constexpr int warm = 5;
    constexpr int counted = 20;
    for (const Case& c : cases) {
        for (int i = 0; i < warm + counted; ++i) {
            c.Prepare();
            Counted(c.Commit);
            if (i == warm - 1) {
                ForgetCounted();
            }
        }
        EndCountedCase(c.Name, counted);
    }
}

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                Nanoseconds[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Nanoseconds;
};

void Ratio(MedianReporter& reporter, const char* name, const char* base) {
    const double denominator = reporter.Nanoseconds[base];
    if (denominator > 0) {
        std::printf("%-40s / %-40s = %5.2f\n", name, base, reporter.Nanoseconds[name] / denominator);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const bool count = argc > 1 && std::strcmp(argv[1], "--count") == 0;
    TApplication application(argc, argv);
    TFrmFR0010MN form;
    form.InitSheet();
    form.InitSheetFont();
    form.FTaxRate = 500;
    // The sheet kept in a draft, as in the program: a commit asks for it to be written a second later.
    const QTemporaryDir stateFolder;
    setenv("XDG_STATE_HOME", QFile::encodeName(stateFolder.path()).constData(), 1);
    form.StartDraft(false);
    form.show();
    FillSheet(form);
    form.SGMain->SetCol(1);
    form.SGMain->SetRow(Row);
    TablePeer peer;
    peer.Table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    peer.show();
    FillPeer(peer);
    peer.Table->setCurrentCell(Row - 1, 0);
    IdealFloor ideal(form.SGMain->font(), form.EdtGokei->font(), IdealFloor::Fields::LineEdits);
    ideal.show();
    IdealFloor painted(form.SGMain->font(), form.EdtGokei->font(), IdealFloor::Fields::Painted);
    painted.show();
    Settle();
    const std::vector<Case> cases = Cases(form, peer, ideal, painted);

    if (count) {
        Count(cases);
        return 0;
    }
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark(c.Name,
                                     [&c](benchmark::State& state) {
                                         for (auto _ : state) {
                                             state.PauseTiming();
                                             c.Prepare();
                                             state.ResumeTiming();
                                             c.Commit();
                                         }
                                     })
            ->Repetitions(9)
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nCPU-time medians, as ratios:\n");
    for (const char* recalc : {"RecalcTotals", "RecalcTotals, tax in whole yen"}) {
        Ratio(reporter, recalc, "RecalcTotals floor: parse and sum 100 amounts and labels");
    }
    for (const char* commit : {"Kalnor commit through Enter", "QTableWidget commit through Enter",
                               "Kalnor commit, direct", "QTableWidget commit, direct"}) {
        Ratio(reporter, commit, Ideal);
    }
    Ratio(reporter, "Kalnor commit through Enter", Painted);
    Ratio(reporter, "Kalnor commit through Enter", "QTableWidget commit through Enter");
    Ratio(reporter, "Kalnor commit, direct", "QTableWidget commit, direct");
    ReportStepMemory(form);
    ReportPasteStepMemory(form);
    benchmark::Shutdown();
    return 0;
}
