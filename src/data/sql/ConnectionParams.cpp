/*
 * Reads and edits settings kept as text lines, scanning from the top on each call. The typed
 * readers go through value(), which tells a missing name from an empty value: text() and isOn()
 * treat both alike, while integer() gives none for the first and throws for the second.
 */
#include "data/sql/ConnectionParams.h"

#include "core/Exceptions.h"
#include "data/dataset/DataSetTexts.h"

namespace lirko {
namespace {

// A line without "=" is all name. Spaces count: "Port =1" does not match "Port".
bool nameMatches(const QString& line, QStringView name) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    const QStringView lineName = equals < 0 ? QStringView(line) : QStringView(line).left(equals);
    return lineName.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

void ConnectionParams::setValue(const QString& name, const QString& value) {
    for (QString& line : lines_) {
        if (nameMatches(line, name)) {
            // The line takes the caller's spelling of the name; later duplicates stay, hidden
            // behind this one.
            line = name + QLatin1Char('=') + value;
            return;
        }
    }
    lines_.append(name + QLatin1Char('=') + value);
}

std::optional<QString> ConnectionParams::value(QStringView name) const {
    for (const QString& line : lines_) {
        if (nameMatches(line, name)) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            return equals < 0 ? QString() : line.mid(equals + 1);
        }
    }
    return std::nullopt;
}

QString ConnectionParams::text(QStringView name) const {
    return value(name).value_or(QString()).trimmed();
}

bool ConnectionParams::isOn(QStringView name) const {
    return text(name).toUpper() == QLatin1String("TRUE");
}

std::optional<int> ConnectionParams::integer(QStringView name) const {
    const auto found = value(name);
    if (!found)
        return std::nullopt;
    return toInteger(*found);
}

int toInteger(const QString& value) {
    const QString trimmed = value.trimmed();
    bool ok = false;
    // Also fails on an empty text and outside the range of int, as for 2147483648.
    const int number = trimmed.toInt(&ok, 10);
    if (!ok)
        throw EConvertError(formatMessage(kInvalidIntegerText, trimmed));
    return number;
}

IsolationLevel isolationFromText(const QString& value) {
    const QString word = value.toLower();
    if (word == QLatin1String("repeatableread"))
        return IsolationLevel::RepeatableRead;
    if (word == QLatin1String("dirtyread"))
        return IsolationLevel::DirtyRead;
    // The word is not trimmed, so " dirtyread" ends here too.
    return IsolationLevel::ReadCommitted;
}

} // namespace lirko
