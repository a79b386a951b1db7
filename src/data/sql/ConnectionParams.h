#pragma once

#include "data/driver/DriverTypes.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace lirko {

// A connection's parameters: lines of "name=value". A name matches without regard to case, the
// first matching line wins and its value is everything after the first "=".
class ConnectionParams {
public:
    ConnectionParams() = default;
    explicit ConnectionParams(QStringList lines) : lines_(std::move(lines)) {}

    const QStringList& lines() const { return lines_; }
    void setLines(QStringList lines) { lines_ = std::move(lines); }
    // Replaces the value of the first matching line, or adds a line.
    void setValue(const QString& name, const QString& value);

    // The value as written; none when no line has the name.
    std::optional<QString> value(QStringView name) const;
    bool contains(QStringView name) const { return value(name).has_value(); }
    // The value trimmed; empty when absent.
    QString text(QStringView name) const;
    // On exactly when the trimmed, upper-cased value is "TRUE".
    bool isOn(QStringView name) const;
    // The trimmed value as a decimal number; none when absent. Raises EConvertError
    // "'%s' is not a valid integer value" for any other text.
    std::optional<int> integer(QStringView name) const;

private:
    QStringList lines_;
};

// "repeatableread" and "dirtyread" in any case; every other text is read committed.
IsolationLevel isolationFromText(const QString& value);

// The trimmed value as a decimal number, or EConvertError.
int toInteger(const QString& value);

} // namespace lirko
