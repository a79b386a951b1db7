/*
 * Renders pending change-log entries as a plain-text listing. pendingChangesText walks the entries
 * and sends each column value and, through pendingParamText, each statement parameter to
 * pendingValueText, which picks the notation by type. Line breaks are replaced only once a line's
 * values are put together, so quoting and hex output work on the unaltered value.
 */
#include "data/provider/PendingChangesText.h"

#include "data/dataset/FieldText.h"
#include "data/dataset/TextValue.h"

#include <QStringList>

namespace lirko {
namespace {

constexpr qsizetype kHexBytes = 32;

// Doubling the inner quotes keeps the end of the text recognisable: O'Neil becomes 'O''Neil'.
QString quoted(const QString& text) {
    QString result = text;
    result.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + result + QLatin1Char('\'');
}

QString binaryText(std::string_view bytes) {
    // fromRawData copies nothing, so head is valid only while bytes is; toHex makes its own copy.
    // A value of 40 bytes gives "(40 bytes) x'", 64 hex digits, the closing quote and "...".
    const QByteArray head = QByteArray::fromRawData(
        bytes.data(), std::min(static_cast<qsizetype>(bytes.size()), kHexBytes));
    QString text = QStringLiteral("(%1 bytes) x'%2'")
                       .arg(bytes.size())
                       .arg(QString::fromLatin1(head.toHex().toUpper()));
    if (static_cast<qsizetype>(bytes.size()) > kHexBytes)
        text += QStringLiteral("...");
    return text;
}

// A value's line breaks as visible marks, so that each value keeps to its line of the listing.
QString oneLine(QString text) {
    // Each character is replaced by itself, so a CR LF pair shows as two marks and stays distinct
    // from a lone LF.
    text.replace(u'\r', QChar(0x240D)); // ␍
    text.replace(u'\n', QChar(0x240A)); // ␊
    return text;
}

QString kindText(RowStatus kind) {
    switch (kind) {
    case RowStatus::Inserted:
        return QStringLiteral("Inserted row");
    case RowStatus::Deleted:
        return QStringLiteral("Deleted row");
    default:
        return QStringLiteral("Modified row");
    }
}

} // namespace

QString pendingValueText(const FieldDef& def, const Value& value) {
    // Null is settled before the type is looked at, so it never reaches the quoting below.
    if (isNull(value))
        return QStringLiteral("NULL");
    if (const auto* bytes = std::get_if<std::string>(&value)) {
        if (!isTextType(def.type))
            return binaryText(*bytes);
        // Bytes that did not decode are listed as bytes: their escaped text is one a user
        // could have typed.
        if (isRawText(*bytes))
            return binaryText(rawTextBytes(*bytes));
        return quoted(fieldEditText(def, value));
    }
    return fieldDisplayText(def, value);
}

QString pendingParamText(const SqlParam& param) {
    // A parameter has no field of its own; type, scale and size are copied into a temporary one
    // and the rest keeps its defaults.
    FieldDef def;
    def.type = param.type;
    def.scale = param.scale;
    def.size = param.size;
    return pendingValueText(def, param.value);
}

QString pendingChangesText(const std::vector<PendingEntry>& entries,
                           const std::vector<FieldDef>& fields) {
    QString text;
    int number = 0;
    for (const PendingEntry& entry : entries) {
        text += QStringLiteral("%1. %2\n").arg(++number).arg(kindText(entry.kind));
        for (const PendingColumn& column : entry.columns) {
            // The column's index must lie within fields: at() throws for -1 or an index past the
            // end.
            const FieldDef& def = fields.at(static_cast<std::size_t>(column.column));
            QString values;
            if (column.oldValue)
                values = pendingValueText(def, *column.oldValue);
            if (column.oldValue && column.newValue)
                values += QStringLiteral(" -> ");
            if (column.newValue)
                values += pendingValueText(def, *column.newValue);
            // Both texts go into one arg call, which fills the places together; with chained calls
            // a "%2" inside a column name would be taken for the place of the values.
            text += QStringLiteral("   %1: %2\n").arg(column.name, oneLine(values));
        }
        // An entry with a failure has no statement to list, so its block ends here and the
        // numbering goes on with the next.
        if (!entry.failure.isEmpty()) {
            text += QStringLiteral("   Cannot be sent: %1\n").arg(entry.failure);
            continue;
        }
        text += QStringLiteral("   Statement:\n");
        // The text is split at CR LF, the pair only, and blank lines are dropped.
        for (const QString& line :
             entry.statement.text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            text += QStringLiteral("     ") + line + QLatin1Char('\n');
        QStringList params;
        for (const SqlParam& param : entry.statement.params)
            params << pendingParamText(param);
        text += QStringLiteral("   Parameters: %1\n")
                    .arg(params.isEmpty() ? QStringLiteral("none")
                                          : oneLine(params.join(QStringLiteral(", "))));
    }
    return text;
}

} // namespace lirko
