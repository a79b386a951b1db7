#include "data/sql/SchemaCatalog.h"

#include "data/dataset/TextValue.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lirko {
namespace {

// One row per column, and one for a table without columns; system tables too.
const QString kCatalogQuery = QStringLiteral(
    "select r.RDB$RELATION_NAME, coalesce(r.RDB$SYSTEM_FLAG, 0), "
    "case when r.RDB$VIEW_BLR is null then 0 else 1 end, rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, "
    "coalesce(f.RDB$FIELD_SUB_TYPE, 0), coalesce(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH), "
    "coalesce(f.RDB$FIELD_PRECISION, 0), coalesce(f.RDB$FIELD_SCALE, 0), "
    "coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) "
    "from RDB$RELATIONS r "
    "left join RDB$RELATION_FIELDS rf on rf.RDB$RELATION_NAME = r.RDB$RELATION_NAME "
    "left join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
    "order by r.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION");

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

QString text(SQLQuery& query, int column) {
    const Value value = query.value(column);
    const auto* bytes = std::get_if<std::string>(&value);
    return bytes ? textValueText(*bytes).trimmed() : QString();
}

std::int64_t number(SQLQuery& query, int column) {
    const Value value = query.value(column);
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return *integer;
    if (const auto* real = std::get_if<double>(&value))
        return static_cast<std::int64_t>(*real);
    return 0;
}

// A database that does not record the precision gets the most digits the storage holds.
QString exactType(const char* integerName, std::int64_t subType, std::int64_t precision,
                  std::int64_t scale, std::int64_t storedDigits) {
    if (subType == 0 && scale == 0)
        return QString::fromLatin1(integerName);
    const QString kind = subType == 2 ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC");
    return QStringLiteral("%1(%2,%3)")
        .arg(kind)
        .arg(precision > 0 ? precision : storedDigits)
        .arg(-scale);
}

// The type as a column definition writes it, from RDB$FIELDS' codes.
QString typeText(std::int64_t type, std::int64_t subType, std::int64_t length,
                 std::int64_t precision, std::int64_t scale) {
    switch (type) {
    case 7:
        return exactType("SMALLINT", subType, precision, scale, 4);
    case 8:
        return exactType("INTEGER", subType, precision, scale, 9);
    case 16:
        return exactType("BIGINT", subType, precision, scale, 18);
    case 10:
        return QStringLiteral("FLOAT");
    case 27:
        // Dialect 1 keeps NUMERIC(10..15) as a scaled double.
        return scale < 0 ? exactType("DOUBLE PRECISION", 1, precision, scale, 15)
                         : QStringLiteral("DOUBLE PRECISION");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 23:
        return QStringLiteral("BOOLEAN");
    case 14:
        return QStringLiteral("CHAR(%1)").arg(length);
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(length);
    case 40:
        return QStringLiteral("CSTRING(%1)").arg(length);
    case 261:
        return subType == 1 ? QStringLiteral("BLOB SUB_TYPE TEXT")
                            : QStringLiteral("BLOB SUB_TYPE %1").arg(subType);
    default:
        return QStringLiteral("TYPE %1").arg(type);
    }
}

bool plainName(const QString& name) {
    if (name.isEmpty() || name.size() > 63 || !(name[0] >= u'A' && name[0] <= u'Z'))
        return false;
    for (const QChar c : name) {
        const bool allowed =
            (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$';
        if (!allowed)
            return false;
    }
    const QByteArray latin = name.toLatin1();
    const std::string_view word(latin.constData(), static_cast<std::size_t>(latin.size()));
    return std::find(kReserved.begin(), kReserved.end(), word) == kReserved.end();
}

} // namespace

const std::vector<CatalogTable>& SchemaCatalog::tables() {
    if (read_ && connection_.connected())
        return tables_;
    std::vector<CatalogTable> read;
    SQLQuery query(QStringLiteral("SQLQueryCatalog"));
    query.setConnection(&connection_);
    query.setSql({kCatalogQuery});
    query.open();
    for (; !query.eof(); query.next()) {
        const QString name = text(query, 0);
        if (read.empty() || read.back().name != name) {
            CatalogTable table;
            table.name = name;
            table.kind = number(query, 1) != 0   ? CatalogTable::Kind::System
                         : number(query, 2) != 0 ? CatalogTable::Kind::View
                                                 : CatalogTable::Kind::Table;
            read.push_back(std::move(table));
        }
        if (isNull(query.value(3)))
            continue;
        read.back().columns.push_back(
            {text(query, 3),
             typeText(number(query, 4), number(query, 5), number(query, 6), number(query, 7),
                      number(query, 8)),
             number(query, 9) != 0});
    }
    query.close();
    tables_ = std::move(read);
    read_ = true;
    return tables_;
}

const CatalogTable* SchemaCatalog::find(const QString& name) {
    const std::vector<CatalogTable>& all = tables();
    const CatalogTable* caseless = nullptr;
    int caselessCount = 0;
    for (const CatalogTable& table : all) {
        if (table.name == name)
            return &table;
        if (table.name.compare(name, Qt::CaseInsensitive) == 0) {
            caseless = &table;
            ++caselessCount;
        }
    }
    return caselessCount == 1 ? caseless : nullptr;
}

bool SchemaCatalog::hasColumn(const QString& table, const QString& column) {
    const CatalogTable* found = find(table);
    if (found == nullptr)
        return false;
    return std::any_of(found->columns.begin(), found->columns.end(), [&](const CatalogColumn& c) {
        return c.name.compare(column, Qt::CaseInsensitive) == 0;
    });
}

QString nameInStatement(const QString& name, const QString& quoteChar) {
    if (quoteChar.isEmpty() || plainName(name))
        return name;
    QString inner = name;
    inner.replace(quoteChar, quoteChar + quoteChar);
    return quoteChar + inner + quoteChar;
}

QStringList tableNames(const std::vector<CatalogTable>& tables, bool withSystem) {
    QStringList names;
    for (const CatalogTable& table : tables) {
        if (withSystem || table.kind != CatalogTable::Kind::System)
            names << table.name;
    }
    return names;
}

} // namespace lirko
