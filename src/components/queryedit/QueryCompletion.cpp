#include "components/queryedit/QueryCompletion.h"

#include "core/Identifier.h"

#include <QRegularExpression>
#include <algorithm>

namespace lirko {
namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The opening quote of the quoted name that is still open at the cursor, or -1. Texts in single
// quotes are stepped over, and a doubled quote inside a name does not close it.
qsizetype openQuoteBefore(const QString& text, qsizetype cursor) {
    qsizetype open = -1;
    bool inText = false;
    for (qsizetype i = 0; i < cursor; ++i) {
        const QChar c = text[i];
        if (inText) {
            inText = c != u'\'';
        } else if (open >= 0) {
            if (c == u'"' && i + 1 < cursor && text[i + 1] == u'"')
                ++i;
            else if (c == u'"')
                open = -1;
        } else if (c == u'\'') {
            inText = true;
        } else if (c == u'"') {
            open = i;
        }
    }
    return open;
}

// A quoted name's opening quote belongs to the word, so that "Na completes to "Name", and so
// does all of a quoted name begun before the cursor, blanks included ("Sales Da).
qsizetype wordStartBefore(const QString& text, qsizetype cursor) {
    if (const qsizetype open = openQuoteBefore(text, cursor); open >= 0)
        return open;
    qsizetype start = cursor;
    while (start > 0 && isNameChar(text[start - 1]))
        --start;
    if (start > 0 && text[start - 1] == u'"')
        --start;
    return start;
}

const QRegularExpression& nameToken() {
    static const QRegularExpression token(QStringLiteral(R"("(?:[^"]|"")*"|[A-Za-z0-9_$]+)"));
    return token;
}

// The name that ends just before position `end` ("TABLE" or "Quoted Name" before a "."), or
// an empty text.
QString nameEndingAt(const QString& text, qsizetype end) {
    QString name;
    auto it = nameToken().globalMatch(text.left(end));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        name = match.capturedEnd() == end ? match.captured() : QString();
    }
    return name;
}

// A candidate as the catalog stores it: candidates are written as statements take them.
QString unquoted(const QString& name) {
    return name.startsWith(u'"') ? Identifier::fromSql(name, u"\"").name() : name;
}

bool matches(const QString& candidate, const QString& prefix) {
    return candidate.startsWith(prefix, Qt::CaseInsensitive) ||
           (!prefix.startsWith(u'"') &&
            unquoted(candidate).startsWith(prefix, Qt::CaseInsensitive));
}

// Whether the word at `start` stands where a table name goes: the last keyword before it is
// FROM, JOIN, UPDATE or INTO, and no parenthesis or other keyword comes between.
bool tablePlace(const QString& text, qsizetype start) {
    static const QRegularExpression token(
        QStringLiteral(R"("(?:[^"]|"")*"|[A-Za-z_][A-Za-z0-9_$]*|[(),.])"));
    static const QStringList tableWords = {QStringLiteral("FROM"), QStringLiteral("JOIN"),
                                           QStringLiteral("UPDATE"), QStringLiteral("INTO")};
    static const QStringList otherWords = {
        QStringLiteral("SELECT"), QStringLiteral("WHERE"),    QStringLiteral("ON"),
        QStringLiteral("SET"),    QStringLiteral("ORDER"),    QStringLiteral("GROUP"),
        QStringLiteral("BY"),     QStringLiteral("HAVING"),   QStringLiteral("VALUES"),
        QStringLiteral("AND"),    QStringLiteral("OR"),       QStringLiteral("UNION"),
        QStringLiteral("USING"),  QStringLiteral("RETURNING")};
    bool table = false;
    auto it = token.globalMatch(text.left(start));
    while (it.hasNext()) {
        const QString word = it.next().captured().toUpper();
        if (tableWords.contains(word))
            table = true;
        else if (otherWords.contains(word) || word == u'(')
            table = false;
    }
    return table;
}

// The tables the text names, in the order of the list, each once.
QStringList namedTables(const QString& text, const QStringList& tables) {
    QStringList words;
    auto it = nameToken().globalMatch(text);
    while (it.hasNext())
        words << it.next().captured();
    QStringList named;
    for (const QString& table : tables) {
        const bool quoted = table.startsWith(u'"');
        for (const QString& word : words) {
            if (quoted ? word == table : word.compare(table, Qt::CaseInsensitive) == 0) {
                named << table;
                break;
            }
        }
    }
    return named;
}

} // namespace

Completion completionAt(const QString& text, qsizetype cursor, const CompletionNames& names) {
    Completion result;
    cursor = std::clamp<qsizetype>(cursor, 0, text.size());
    result.wordStart = wordStartBefore(text, cursor);
    result.prefix = text.mid(result.wordStart, cursor - result.wordStart);
    QStringList pool;
    if (tablePlace(text, result.wordStart)) {
        pool = names.tables;
    } else if (names.columnsOf) {
        // "TABLE.": that table's columns; otherwise those of every table the text names.
        QStringList tables;
        if (result.wordStart > 0 && text[result.wordStart - 1] == u'.')
            tables = namedTables(nameEndingAt(text, result.wordStart - 1), names.tables);
        if (tables.isEmpty()) {
            QString rest = text;
            rest.remove(result.wordStart, cursor - result.wordStart);
            tables = namedTables(rest, names.tables);
        }
        for (const QString& table : tables) {
            for (const QString& column : names.columnsOf(table)) {
                if (!pool.contains(column))
                    pool << column;
            }
        }
    }
    for (const QString& candidate : pool) {
        if (matches(candidate, result.prefix))
            result.candidates << candidate;
    }
    return result;
}

} // namespace lirko
