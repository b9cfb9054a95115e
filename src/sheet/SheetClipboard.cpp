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
    const std::vector<TQuotationRow> rows = CommittedQuotationRows();
    auto* quotation = new QMimeData;
    quotation->setText(QuotationText(rows, ShownTotals()));
    quotation->setHtml(QuotationHtml(rows, ShownTotals()));
    QGuiApplication::clipboard()->setMimeData(quotation);
}

// As shown, with its thousands separators; an empty cell as the 0 it stands for, so that pasting it
// empties a cell, where an empty clipboard would paste nothing.
void TFrmFR0010MN::CopyCell() {
    const AnsiString shown = SGMain->DisplayText(SGMain->Col(), SGMain->Row());
    QGuiApplication::clipboard()->setText(shown.empty() ? QStringLiteral("0") : ToQString(shown));
}

// Each row the block gives is committed as a typed entry, and the totals once at the end. A block that
// gives no row a value is taken for something else on the clipboard, or fits nowhere, and changes nothing.
void TFrmFR0010MN::PasteBlock() {
    // A cell open where the block goes is closed first, its typing a step of its own.
    SGMain->HideEditor();
    const TPastedBlock block =
        ReadPastedBlock(QGuiApplication::clipboard()->text(), SGMain->Col(), SGMain->Row(), SGMain->RowCount());
    if (std::none_of(block.Rows.begin(), block.Rows.end(), GivesARow)) {
        StbNote->Show(block.LeftOut > 0 ? PastedMessage(0, 0, 0, block.LeftOut) : NothingToPasteMessage());
        return;
    }
    const TPastedCount count = ApplyPastedRows(block);
    RecalcTotals();
    RecordStep(ToQString("%1行の貼り付け").arg(count.Filled), 1, SGMain->RowCount() - 1, false);
    StbNote->Show(PastedMessage(count.Filled, count.Unread, block.Unplaced, block.LeftOut));
}
