#include "data/provider/TableName.h"

#include <optional>
#include <vector>

namespace lirko {
namespace {

enum class TokenKind { Word, Quoted, Number, Operator };

struct Token {
    TokenKind kind;
    QString text;
    bool followedByDot = false;
    bool afterComma = false;
};

bool isSeparator(QChar c) {
    return c == u' ' || c == u'\r' || c == u'\n' || c == u'(' || c == u',';
}

bool isQuote(QChar c) {
    return c == u'"' || c == u'\'' || c == u'`';
}

bool isOperatorChar(QChar c) {
    return c == u'<' || c == u'=' || c == u'>';
}

// Reads the statement as the apply sees it: only blanks, line breaks, "(" and "," separate
// tokens; quotes, comments, dots, numbers and operator runs are told apart.
std::vector<Token> tokenize(const QString& sql) {
    std::vector<Token> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    bool comma = false;
    auto push = [&](TokenKind kind, QString text) {
        tokens.push_back({kind, std::move(text), false, comma});
        comma = false;
    };
    auto markDot = [&](qsizetype at) {
        if (at < n && sql[at] == u'.' && !tokens.empty())
            tokens.back().followedByDot = true;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (isSeparator(c)) {
            comma = comma || c == u',';
            ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'/') {
            const qsizetype end = sql.indexOf(u'\n', i + 2);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == u'.') {
            ++i;
            continue;
        }
        if (isQuote(c)) {
            // A doubled quote inside stands for one and does not close the name: "A""B" is the
            // one name A"B, never the name A.
            qsizetype close = sql.indexOf(c, i + 1);
            while (close > i && close + 1 < n && sql[close + 1] == c) {
                const qsizetype next = sql.indexOf(c, close + 2);
                if (next < 0)
                    break; // no closing quote after the pair: the name ended before it
                close = next;
            }
            if (close > i) {
                QString text = sql.mid(i + 1, close - i - 1);
                text.replace(QString(2, c), QString(c));
                push(TokenKind::Quoted, std::move(text));
                i = close + 1;
                markDot(i);
                continue;
            }
            // An unclosed quote is an ordinary character of a word.
        }
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && (sql[j].isDigit() || sql[j] == u'.'))
                ++j;
            push(TokenKind::Number, sql.mid(i, j - i));
            i = j;
            continue;
        }
        if (isOperatorChar(c)) {
            qsizetype j = i;
            while (j < n && isOperatorChar(sql[j]))
                ++j;
            push(TokenKind::Operator, sql.mid(i, j - i));
            i = j;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && !isSeparator(sql[j]) && sql[j] != u'.' && !isOperatorChar(sql[j]) &&
               !(sql[j] == u'/' && j + 1 < n && (sql[j + 1] == u'*' || sql[j + 1] == u'/')))
            ++j;
        push(TokenKind::Word, sql.mid(i, j - i));
        i = j;
        markDot(i);
    }
    return tokens;
}

// Quoted tokens never match, so a table called "FROM" in quotes is read as a name, not as a
// section word.
bool is(const Token& token, const char* word) {
    return token.kind == TokenKind::Word &&
           token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// A section word at tokens[i]; GROUP, ORDER and FOR count only with the word that follows them.
bool isSectionWord(const std::vector<Token>& tokens, std::size_t i) {
    const Token& t = tokens[i];
    if (is(t, "SELECT") || is(t, "FROM") || is(t, "WHERE") || is(t, "HAVING") || is(t, "UNION") ||
        is(t, "PLAN"))
        return true;
    const bool hasNext = i + 1 < tokens.size();
    if (is(t, "GROUP") || is(t, "ORDER"))
        return hasNext && is(tokens[i + 1], "BY");
    if (is(t, "FOR"))
        return hasNext && is(tokens[i + 1], "UPDATE");
    return false;
}

struct TableAt {
    QString name;
    std::size_t next; // the token after the name
};

// A word as a database with delimited names stores it: upper case; a quoted name as written.
QString nameText(const Token& token, bool asStored) {
    return asStored && token.kind == TokenKind::Word ? token.text.toUpper() : token.text;
}

std::optional<TableAt> findTable(const std::vector<Token>& tokens, bool asStored = false) {
    std::size_t i = 0;
    while (i < tokens.size() && !is(tokens[i], "FROM"))
        ++i;
    if (i == tokens.size())
        return std::nullopt;
    for (++i; i < tokens.size(); ++i) {
        if (isSectionWord(tokens, i))
            return std::nullopt;
        const Token& t = tokens[i];
        if (t.kind != TokenKind::Word && t.kind != TokenKind::Quoted)
            continue;
        QString name = nameText(t, asStored);
        bool dot = t.followedByDot;
        ++i;
        while (dot && i < tokens.size()) {
            name += u'.' + nameText(tokens[i], asStored);
            dot = tokens[i].followedByDot;
            ++i;
        }
        return TableAt{name, i};
    }
    return std::nullopt;
}

} // namespace

QString tableNameFromSql(const QString& sql) {
    const auto table = findTable(tokenize(sql));
    return table ? table->name : QString();
}

QString storedTableNameFromSql(const QString& sql) {
    const auto table = findTable(tokenize(sql), true);
    return table ? table->name : QString();
}

QString tableAliasFromSql(const QString& sql) {
    const auto tokens = tokenize(sql);
    const auto table = findTable(tokens, true);
    if (!table)
        return {};
    std::size_t i = table->next;
    if (i < tokens.size() && is(tokens[i], "AS") && !tokens[i].afterComma)
        ++i;
    if (i >= tokens.size() || tokens[i].afterComma || isSectionWord(tokens, i))
        return table->name;
    const Token& t = tokens[i];
    static const char* const kNoAlias[] = {"JOIN",  "INNER", "LEFT",    "RIGHT", "FULL",
                                           "OUTER", "CROSS", "NATURAL", "ON",    "USING",
                                           "ROWS",  "FIRST", "SKIP",    "WITH",  "AS"};
    for (const char* word : kNoAlias) {
        if (is(t, word))
            return table->name;
    }
    if (t.kind == TokenKind::Quoted)
        return t.text;
    return t.kind == TokenKind::Word ? t.text.toUpper() : table->name;
}

bool readsSingleTable(const QString& sql) {
    const auto tokens = tokenize(sql);
    const auto table = findTable(tokens);
    // An empty quoted name ("") names no table.
    if (!table || table->name.isEmpty())
        return false;
    // Up to the next section only an alias may follow the name: a comma or a JOIN means more
    // tables.
    for (std::size_t i = table->next; i < tokens.size(); ++i) {
        // The section test comes first, so the commas in "from A order by X, Y" are never reached,
        // while "from A, B" fails at B.
        if (isSectionWord(tokens, i))
            return true;
        if (tokens[i].afterComma || is(tokens[i], "JOIN"))
            return false;
    }
    return true;
}

QString quoteTableName(const QString& tableName, const QString& quote) {
    if (tableName.isEmpty())
        return {};
    if (isQuote(tableName.front()) || isQuote(tableName.back()))
        return tableName;
    QString quoted = tableName;
    int dots = 0;
    // Each dot becomes quote, dot, quote, and i skips what was inserted so that the new dot is not
    // found again. With a double quote, own.tab becomes "own"."tab", and a.b.c.d becomes
    // "a"."b"."c.d" because only two dots are split.
    for (qsizetype i = 0; i < quoted.size() && dots < 2; ++i) {
        if (quoted[i] == u'.') {
            quoted.replace(i, 1, quote + u'.' + quote);
            i += 2 * quote.size();
            ++dots;
        }
    }
    return quote + quoted + quote;
}

} // namespace lirko
