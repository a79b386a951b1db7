/*
 * Moves a name between its two forms: the text of a statement, with its quote characters, and the
 * name as the catalog stores it. fromSql() reads statement text into the stored form, and quoted()
 * and sql() write it back out, so doubling a quote character there must stay the exact reverse of
 * halving it here. sql() leaves the quotes off only when isPlain() finds nothing in the name that
 * needs them, the reserved word list being its last test. An empty quote string means nothing can
 * be delimited, and the name is then written bare.
 */
#include "core/Identifier.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <string_view>

namespace lirko {
namespace {

// Reserved words of Firebird 3 that a table or column name may still be, delimited.
constexpr std::array<std::string_view, 154> kReserved = {
    "ADD",
    "ADMIN",
    "ALL",
    "ALTER",
    "AND",
    "ANY",
    "AS",
    "AT",
    "AVG",
    "BEGIN",
    "BETWEEN",
    "BIGINT",
    "BIT_LENGTH",
    "BLOB",
    "BOOLEAN",
    "BOTH",
    "BY",
    "CASE",
    "CAST",
    "CHAR",
    "CHARACTER",
    "CHARACTER_LENGTH",
    "CHAR_LENGTH",
    "CHECK",
    "CLOSE",
    "COLLATE",
    "COLUMN",
    "COMMIT",
    "CONNECT",
    "CONSTRAINT",
    "CORR",
    "COUNT",
    "COVAR_POP",
    "COVAR_SAMP",
    "CREATE",
    "CROSS",
    "CURRENT",
    "CURRENT_CONNECTION",
    "CURRENT_DATE",
    "CURRENT_ROLE",
    "CURRENT_TIME",
    "CURRENT_TIMESTAMP",
    "CURRENT_TRANSACTION",
    "CURRENT_USER",
    "CURSOR",
    "DATE",
    "DAY",
    "DEC",
    "DECIMAL",
    "DECLARE",
    "DEFAULT",
    "DELETE",
    "DELETING",
    "DETERMINISTIC",
    "DISCONNECT",
    "DISTINCT",
    "DOUBLE",
    "DROP",
    "ELSE",
    "END",
    "ESCAPE",
    "EXECUTE",
    "EXISTS",
    "EXTERNAL",
    "EXTRACT",
    "FALSE",
    "FETCH",
    "FILTER",
    "FLOAT",
    "FOR",
    "FOREIGN",
    "FROM",
    "FULL",
    "FUNCTION",
    "GDSCODE",
    "GLOBAL",
    "GRANT",
    "GROUP",
    "HAVING",
    "HOUR",
    "IN",
    "INDEX",
    "INNER",
    "INSENSITIVE",
    "INSERT",
    "INSERTING",
    "INT",
    "INTEGER",
    "INTO",
    "IS",
    "JOIN",
    "LEADING",
    "LEFT",
    "LIKE",
    "LONG",
    "LOWER",
    "MAX",
    "MERGE",
    "MIN",
    "MINUTE",
    "MONTH",
    "NATIONAL",
    "NATURAL",
    "NCHAR",
    "NO",
    "NOT",
    "NULL",
    "NUMERIC",
    "OCTET_LENGTH",
    "OF",
    "OFFSET",
    "ON",
    "ONLY",
    "OPEN",
    "OR",
    "ORDER",
    "OUTER",
    "OVER",
    "PARAMETER",
    "PLAN",
    "POSITION",
    "PRECISION",
    "PRIMARY",
    "PROCEDURE",
    "REAL",
    "RECREATE",
    "RECURSIVE",
    "REFERENCES",
    "RETURNS",
    "REVOKE",
    "RIGHT",
    "ROLLBACK",
    "ROW",
    "ROWS",
    "SELECT",
    "SET",
    "SMALLINT",
    "SOME",
    "START",
    "SUM",
    "TABLE",
    "THEN",
    "TIME",
    "TIMESTAMP",
    "TO",
    "TRIGGER",
    "TRUE",
    "UNION",
    "UNIQUE",
    "UPDATE",
    "USER",
    "USING",
    "VALUES",
    "VARCHAR",
};

// Compares exactly, so the word has to be in upper case already. isPlain() calls this after its
// character test, when only ASCII is left and the Latin-1 conversion loses nothing.
bool isReserved(const QString& upper) {
    const QByteArray latin = upper.toLatin1();
    // Borrows the bytes of latin, which has to stay alive until the search is done.
    const std::string_view word(latin.constData(), static_cast<std::size_t>(latin.size()));
    return std::find(kReserved.begin(), kReserved.end(), word) != kReserved.end();
}

} // namespace

Identifier Identifier::fromSql(QStringView text, QStringView quote) {
    const QStringView trimmed = text.trimmed();
    // The length test keeps a lone quote character, which both starts and ends with itself, from
    // being cut to a negative length. Two quote characters with nothing between them give an empty
    // name.
    if (!quote.isEmpty() && trimmed.size() >= 2 * quote.size() && trimmed.startsWith(quote) &&
        trimmed.endsWith(quote)) {
        QString inner = trimmed.mid(quote.size(), trimmed.size() - 2 * quote.size()).toString();
        inner.replace(quote.toString() + quote.toString(), quote.toString());
        return Identifier(std::move(inner));
    }
    return Identifier(trimmed.toString().toUpper());
}

bool Identifier::isOneDelimitedName(QStringView text, QStringView quote) {
    const QStringView trimmed = text.trimmed();
    // Stricter than fromSql(): with <= a pair of quotes around nothing is not a name.
    if (quote.isEmpty() || trimmed.size() <= 2 * quote.size() || !trimmed.startsWith(quote) ||
        !trimmed.endsWith(quote))
        return false;
    const QStringView inner = trimmed.mid(quote.size(), trimmed.size() - 2 * quote.size());
    // i stands at the start of a character or of a doubled quote. For "A""B" the inner text is
    // A""B: A moves i to 1, the pair to 3, B to 4, and the name is accepted.
    for (qsizetype i = 0; i < inner.size();) {
        if (!inner.mid(i).startsWith(quote)) {
            ++i;
            continue;
        }
        // A lone quote character inside would end the name there.
        if (!inner.mid(i + quote.size()).startsWith(quote))
            return false;
        // Steps over both halves, so that of three quotes in a row the third is judged by itself
        // and refused.
        i += 2 * quote.size();
    }
    return true;
}

QString Identifier::quoted(QStringView quote) const {
    if (quote.isEmpty())
        return name_;
    // Works on a copy; the stored name keeps its single quote characters.
    QString inner = name_;
    inner.replace(quote.toString(), quote.toString() + quote.toString());
    return quote.toString() + inner + quote.toString();
}

QString Identifier::sql(QStringView quote) const {
    return quote.isEmpty() || isPlain() ? name_ : quoted(quote);
}

bool Identifier::isPlain() const {
    // The empty test has to come first, as name_[0] needs a character to read.
    if (name_.isEmpty() || name_.size() > 63 || !(name_[0] >= u'A' && name_[0] <= u'Z'))
        return false;
    // Lower case fails here because undelimited text is turned to upper case: Orders would come
    // back as ORDERS. ORDER passes this loop and is caught by the reserved words below.
    for (const QChar c : name_) {
        const bool allowed =
            (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$';
        if (!allowed)
            return false;
    }
    return !isReserved(name_);
}

} // namespace lirko
