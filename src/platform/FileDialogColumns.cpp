#include "platform/FileDialogColumns.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {

// The file model's column of the time a file was changed.
constexpr int ChangedColumn = 3;

} // namespace

void ShowColumnsWhole(QFileDialog* Dialog) {
    auto* view = Dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) {
        return;
    }
    QHeaderView* header = view->header();
    const QFontMetrics metrics = view->fontMetrics();
    // Two digits everywhere a date can have one, at the widest hour.
    const QString date =
        QLocale::system().toString(QDateTime(QDate(2088, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
    for (int column = 0; column < header->count(); ++column) {
        int wanted = header->sectionSizeHint(column);
        if (column == ChangedColumn) {
            wanted = std::max(wanted, metrics.horizontalAdvance(date) + 2 * metrics.averageCharWidth());
        }
        header->resizeSection(column, std::max(header->sectionSize(column), wanted));
    }
    // Once shown, the dialog has its size and the view its width.
    QTimer::singleShot(0, Dialog, [Dialog, view, header] {
        const int missing = header->length() - view->viewport()->width();
        if (missing > 0) {
            Dialog->resize(Dialog->width() + missing, Dialog->height());
        }
    });
}
