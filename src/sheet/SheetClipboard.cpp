#include "app/FR0010MN.h"

#include "platform/QtText.h"
#include "platform/StatusNote.h"
#include "sheet/CellNumbers.h"
#include "sheet/EntryMessages.h"
#include "sheet/PastedBlock.h"
#include "sheet/Quotation.h"
#include "sheet/UserNumber.h"
#include "sheet/Totals.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>

#include <algorithm>

// An open edit is committed first, so that the quotation is what the sheet adds up.
void TFrmFR0010MN::MnuCopyQuotationClick(TObject*) {
    SGMain->HideEditor();
    std::vector<TQuotationRow> rows;
    for (int r = 1; r < SGMain->RowCount(); ++r) {
        const AnsiString price = SGMain->Cells[1][r];
        const AnsiString quantity = SGMain->Cells[2][r];
        const AnsiString amount = SGMain->Cells[3][r];
        const bool marked = IsMarkedLabel(SGMain->Cells[0][r]);
        // A marked row without values too, so that its mark travels with the quotation.
        if (!price.empty() || !quantity.empty() || !amount.empty() || marked) {
            rows.push_back({r, price, quantity, amount, marked});
        }
    }
    const TTotalsTexts shown{FromQString(EdtGokei->text()), FromQString(EdtZeiKei->text()),
                             FromQString(EdtSouKei->text()), FromQString(EdtSyokei->text())};
    auto* quotation = new QMimeData;
    quotation->setText(QuotationText(rows, shown));
    quotation->setHtml(QuotationHtml(rows, shown));
    QGuiApplication::clipboard()->setMimeData(quotation);
}

// As shown, with its thousands separators; an empty cell as the 0 it stands for, so that pasting it
// empties a cell, where an empty clipboard would paste nothing.
void TFrmFR0010MN::CopyCell() {
    const AnsiString shown = SGMain->DisplayText(SGMain->Col(), SGMain->Row());
    QGuiApplication::clipboard()->setText(shown.empty() ? QStringLiteral("0") : ToQString(shown));
}

// Each row the block gives is committed as a typed entry, and the totals once at the end. A block that
// gives no row a number is taken for something else on the clipboard, or fits nowhere, and changes nothing.
void TFrmFR0010MN::PasteBlock() {
    const TPastedBlock block =
        ReadPastedBlock(QGuiApplication::clipboard()->text(), SGMain->Col(), SGMain->Row(), SGMain->RowCount());
    const auto given = [](const TPastedRow& pasted) {
        return pasted.Marked || (pasted.Price && IsUserNumber(*pasted.Price)) ||
               (pasted.Quantity && IsUserNumber(*pasted.Quantity));
    };
    if (std::none_of(block.Rows.begin(), block.Rows.end(), given)) {
        StbNote->Show(block.LeftOut > 0 ? PastedMessage(0, 0, block.LeftOut) : NothingToPasteMessage());
        return;
    }
    std::vector<bool> filled(static_cast<std::size_t>(SGMain->RowCount()));
    std::size_t unread = 0;
    for (const TPastedRow& pasted : block.Rows) {
        if (pasted.Price) {
            SGMain->Cells[PriceCol][pasted.Row] = *pasted.Price;
        }
        if (pasted.Quantity) {
            SGMain->Cells[QuantityCol][pasted.Row] = *pasted.Quantity;
        }
        if (pasted.Marked) {
            SGMain->Cells[LabelCol][pasted.Row] =
                *pasted.Marked ? SubtotalMark + IntToStr(pasted.Row) : IntToStr(pasted.Row);
        }
        unread += CommitRow(pasted.Row).size();
        if (given(pasted)) {
            filled[static_cast<std::size_t>(pasted.Row)] = true;
        }
    }
    RecalcTotals();
    const auto rows = static_cast<std::size_t>(std::count(filled.begin(), filled.end(), true));
    RecordStep(ToQString("%1行の貼り付け").arg(rows), 1, SGMain->RowCount() - 1, false);
    StbNote->Show(PastedMessage(rows, unread, block.LeftOut));
}
