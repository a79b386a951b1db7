/*
 * Puts cells on the system clipboard as tab-separated text and reads them back, with an extra
 * format of its own for a single cell.
 */
#include "components/CellClipboard.h"

#include "snapshot/TsvText.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace lirko {
namespace {

const QString& cellsMimeType() {
    static const QString type = QStringLiteral("application/x-lirko-cells");
    return type;
}

} // namespace

void copyCell(const TextCell& cell) {
    auto* data = new QMimeData;
    data->setText(cell.value_or(QString()));
    data->setData(cellsMimeType(), snapshot::tsvText({{cell}}).toUtf8());
    QApplication::clipboard()->setMimeData(data);
}

void copyRows(const TextBlock& block) {
    QApplication::clipboard()->setText(snapshot::tsvText(block));
}

TextBlock pastedCells() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr)
        return {};
    // Has to come before the text test: copyCell offers both forms at once, and its plain text
    // would be split at a tab inside the value.
    if (data->hasFormat(cellsMimeType()))
        return snapshot::parseTsv(QString::fromUtf8(data->data(cellsMimeType())));
    if (!data->hasText())
        return {};
    return snapshot::parseTsv(data->text());
}

} // namespace lirko
