/*
 * Replaces named markers in a statement by "?" in one pass and collects their names. For "a = :id
 * and b = ':x'" the names are just id, because the quoted part is copied unchanged.
 */
#include "data/sql/ParameterMarkers.h"

namespace lirko {
namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

ParameterMarkers scanParameterMarkers(const QString& text) {
    ParameterMarkers result;
    QChar quote;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // A null quote means the scan is outside quotes. A doubled quote inside a string closes
        // and at once reopens it, so the rest stays quoted.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            result.driverText += c;
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            result.driverText += c;
            ++i;
        } else if (c == QLatin1Char(':') && i + 1 < text.size() &&
                   text[i + 1] == QLatin1Char(':')) {
            // "::" is a colon of the statement itself, not a marker.
            result.driverText += QStringLiteral("::");
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < text.size() && isNameChar(text[i + 1])) {
            qsizetype end = i + 1;
            while (end < text.size() && isNameChar(text[end]))
                ++end;
            // A name used twice is added twice, so names has one entry for each replaced marker.
            result.names.append(text.mid(i + 1, end - i - 1));
            result.driverText += QStringLiteral(" ? ");
            i = end;
        } else {
            result.driverText += c;
            ++i;
        }
    }
    return result;
}

} // namespace lirko
