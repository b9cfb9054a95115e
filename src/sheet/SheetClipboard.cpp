#include "app/FR0010MN.h"

#include "platform/QtText.h"
#include "sheet/CellNumbers.h"
#include "sheet/PastedBlock.h"
#include "sheet/Quotation.h"
#include "sheet/Totals.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QStatusBar>

namespace {

constexpr int PriceCol = 1;
constexpr int QuantityCol = 2;
constexpr int PasteMessageMilliseconds = 5000;

} // namespace

// An open edit is committed first, so that the quotation is what the sheet adds up.
void TFrmFR0010MN::MnuCopyQuotationClick(TObject*) {
    SGMain->HideEditor();
    std::vector<TQuotationRow> rows;
    for (int r = 1; r < SGMain->RowCount(); ++r) {
        const AnsiString price = SGMain->Cells[1][r];
        const AnsiString quantity = SGMain->Cells[2][r];
        const AnsiString amount = SGMain->Cells[3][r];
        if (!price.empty() || !quantity.empty() || !amount.empty()) {
            rows.push_back({r, price, quantity, amount, IsMarkedLabel(SGMain->Cells[0][r])});
        }
    }
    const TTotalsTexts shown{FromQString(EdtGokei->text()), FromQString(EdtZeiKei->text()),
                             FromQString(EdtSouKei->text()), FromQString(EdtSyokei->text())};
    auto* quotation = new QMimeData;
    quotation->setText(QuotationText(rows, shown));
    quotation->setHtml(QuotationHtml(rows, shown));
    QGuiApplication::clipboard()->setMimeData(quotation);
}

void TFrmFR0010MN::CopyCell() {
    QGuiApplication::clipboard()->setText(ToQString(SGMain->DisplayText(SGMain->Col(), SGMain->Row())));
}

// Lines fill the price and quantity from the current cell down, each row committed as a typed entry;
// what lies below the last row or right of the quantity is left out.
void TFrmFR0010MN::PasteBlock() {
    const int col = SGMain->Col();
    if (col != PriceCol && col != QuantityCol) {
        return;
    }
    const int first = SGMain->Row();
    const QString text = QGuiApplication::clipboard()->text();
    const TPastedBlock block = ReadPastedBlock(text, static_cast<std::size_t>(SGMain->RowCount() - first),
                                               static_cast<std::size_t>(QuantityCol - col + 1));
    if (block.Lines.empty()) {
        return;
    }
    int row = first;
    for (const std::vector<AnsiString>& fields : block.Lines) {
        for (std::size_t k = 0; k < fields.size(); ++k) {
            SGMain->Cells[col + static_cast<int>(k)][row] = fields[k];
        }
        CommitRow(row++);
    }
    RecalcTotals();
    const int filled = static_cast<int>(block.Lines.size());
    const QString message = block.LeftOut == 0
                                ? ToQString("%1 行を貼り付けました").arg(filled)
                                : ToQString("%1 行を貼り付け、%2 行を省きました").arg(filled).arg(block.LeftOut);
    StbInfo->showMessage(message, PasteMessageMilliseconds);
}
