/*
 * Carries cells over the clipboard in two forms: plain text that other programs can read, and the
 * carried values under a type of its own. Copying writes both; pasting prefers the own form and
 * takes plain text only without it. Either way parseTsv turns the text into cells.
 */
#include "components/controls/CellClipboard.h"

#include "export/text/TsvText.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <cstring>

namespace lirko {
namespace {

// UTF-16 as it is: a carried byte is a lone surrogate, which UTF-8 cannot hold.
const QString& cellsMimeType() {
    static const QString type = QStringLiteral("application/x-lirko-cells-utf16");
    return type;
}

QByteArray ownForm(const TextBlock& carried) {
    const QString text = snapshot::tsvText(carried);
    // Two bytes for each UTF-16 unit, in the machine's byte order, so "ab" takes 4.
    return {reinterpret_cast<const char*>(text.utf16()), text.size() * 2};
}

QString fromOwnForm(const QByteArray& data) {
    // Halving drops an odd last byte: 5 bytes give 2 units.
    QString text(data.size() / 2, Qt::Uninitialized);
    std::memcpy(text.data(), data.constData(), static_cast<std::size_t>(text.size()) * 2);
    return text;
}

void setCells(const QString& text, const TextBlock& carried) {
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(cellsMimeType(), ownForm(carried));
    QApplication::clipboard()->setMimeData(data);
}

} // namespace

void copyCell(const TextCell& shown, const TextCell& carried) {
    // A cell without a value becomes empty plain text, while the carried form still receives it as
    // it is.
    setCells(shown.value_or(QString()), {{carried}});
}

void copyRows(const TextBlock& shown, const TextBlock& carried) {
    setCells(snapshot::tsvText(shown), carried);
}

QString pastingRowsText() {
    return QStringLiteral("Pasting rows…");
}

TextBlock pastedCells() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr)
        return {};
    if (data->hasFormat(cellsMimeType()))
        return snapshot::parseTsv(fromOwnForm(data->data(cellsMimeType())));
    if (!data->hasText())
        return {};
    return snapshot::parseTsv(data->text());
}

} // namespace lirko
