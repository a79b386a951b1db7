/*
 * Reads the database's system tables into a list of tables and views with their columns, and
 * answers name lookups from that list. Both reads go through one helper that opens a query, hands
 * each row to a callback and closes the query again. The list is kept after the first read, so
 * lookups run no statement until a refresh or a closed connection calls for a new one. A new read
 * replaces the list, and references or pointers taken from the old one must not be used after it.
 * The view lookup bypasses the list and queries at each call.
 */
#include "data/sql/SchemaCatalog.h"

#include "data/dataset/TextValue.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"

#include <algorithm>
#include <functional>
#include <utility>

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

// The triggers a view has of its own, and the relations it shows.
const QString kViewSourceQuery = QStringLiteral(
    "select (select count(*) from RDB$TRIGGERS t where t.RDB$RELATION_NAME = :TRIGGERS_OF "
    "and coalesce(t.RDB$SYSTEM_FLAG, 0) = 0), v.RDB$RELATION_NAME "
    "from RDB$DATABASE left join RDB$VIEW_RELATIONS v on v.RDB$VIEW_NAME = :RELATIONS_OF");

// Runs a catalogue statement with its parameter values and hands on each row it reads.
void eachRow(SQLConnection& connection, const QString& sql,
             const std::vector<std::pair<QString, SqlParam>>& params,
             const std::function<void(SQLQuery&)>& take) {
    SQLQuery query(QStringLiteral("SQLQueryCatalog"));
    query.setConnection(&connection);
    // The text goes in before the values: setting it scans for the parameter markers, and a value
    // can only be given to a parameter already found.
    query.setSql({sql});
    for (const auto& [name, value] : params)
        query.setParamValue(name, value);
    query.open();
    // Opening has already read the first row, so the end is tested before the first move and an
    // empty result never reaches the callback.
    for (; !query.eof(); query.next())
        take(query);
    query.close();
}

// Trimmed because the system tables may pad names with blanks, which would make a comparison with
// a plain name fail. A null, or a value that is not a string, gives an empty text.
QString text(SQLQuery& query, int column) {
    const Value value = query.value(column);
    const auto* bytes = std::get_if<std::string>(&value);
    return bytes ? textValueText(*bytes).trimmed() : QString();
}

// Takes an integer as it is and cuts a double's fraction off; null and other kinds of value give
// 0.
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
    // Only a plain integer keeps its type name; a scale alone is enough to make it NUMERIC. The
    // system tables hold the scale as a negative power of ten, so type 8 with subtype 1, precision
    // 9 and scale -2 becomes NUMERIC(9,2). With precision 0, type 16 at the same scale becomes
    // NUMERIC(18,2).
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
    // The subtype passed on is a fixed 1, so a scaled double always reads NUMERIC: precision 0 and
    // scale -2 give NUMERIC(15,2).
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
    // A code not listed above still gets a readable text with its number, so one unknown column
    // does not stop the whole read.
    default:
        return QStringLiteral("TYPE %1").arg(type);
    }
}

} // namespace

const std::vector<CatalogTable>& SchemaCatalog::tables() {
    // The kept list counts only while the connection is open; otherwise the read below runs again.
    if (read_ && connection_.connected())
        return tables_;
    // Rows gather in a local list and replace the kept one only after the last row, so an error
    // midway leaves the earlier list and the flag as they were.
    std::vector<CatalogTable> read;
    eachRow(connection_, kCatalogQuery, {}, [&read](SQLQuery& query) {
        const QString name = text(query, 0);
        // The rows come ordered by table name, so a name unlike the last one starts a new table
        // and the columns that follow belong to it.
        if (read.empty() || read.back().name != name) {
            CatalogTable table;
            table.name = name;
            // The system flag is tested first, so a system view counts as System and not as View.
            table.kind = number(query, 1) != 0   ? CatalogTable::Kind::System
                         : number(query, 2) != 0 ? CatalogTable::Kind::View
                                                 : CatalogTable::Kind::Table;
            read.push_back(std::move(table));
        }
        // The left join gives a table without columns one row with a null column name: the table
        // stays in the list, with no columns.
        if (isNull(query.value(3)))
            return;
        read.back().columns.push_back(
            {text(query, 3),
             typeText(number(query, 4), number(query, 5), number(query, 6), number(query, 7),
                      number(query, 8)),
             number(query, 9) != 0});
    });
    tables_ = std::move(read);
    read_ = true;
    return tables_;
}

const CatalogTable* SchemaCatalog::find(const QString& name) {
    const std::vector<CatalogTable>& all = tables();
    const CatalogTable* caseless = nullptr;
    int caselessCount = 0;
    for (const CatalogTable& table : all) {
        // An exact match wins at once, even after several matches in another case.
        if (table.name == name)
            return &table;
        if (table.name.compare(name, Qt::CaseInsensitive) == 0) {
            caseless = &table;
            ++caselessCount;
        }
    }
    // With "Orders" and "ORDERS" both stored, "orders" matches two and gives null instead of a
    // guess; with only one of them stored, it finds that one. The pointer leads into the kept
    // list.
    return caselessCount == 1 ? caseless : nullptr;
}

bool SchemaCatalog::hasColumn(const QString& table, const QString& column) {
    const CatalogTable* found = find(table);
    // Also reached when the name fits several tables by case only, so false does not prove that no
    // such table exists.
    if (found == nullptr)
        return false;
    return std::any_of(found->columns.begin(), found->columns.end(), [&](const CatalogColumn& c) {
        return c.name.compare(column, Qt::CaseInsensitive) == 0;
    });
}

ViewSource readViewSource(SQLConnection& connection, const QString& view) {
    ViewSource source;
    const QByteArray name = view.toLocal8Bit();
    const SqlParam param{FieldType::ftString, std::string(name.constData(), name.size())};
    // The same view name is bound twice, as the statement uses it under two parameter names.
    eachRow(connection, kViewSourceQuery,
            {{QStringLiteral("TRIGGERS_OF"), param}, {QStringLiteral("RELATIONS_OF"), param}},
            [&source](SQLQuery& query) {
                // The trigger count repeats on every row, so setting it each time is harmless. The
                // statement starts from a one-row table, so a view without recorded relations
                // still yields one row, with a null relation, and its triggers are still seen.
                source.ownTriggers = number(query, 0) != 0;
                if (!isNull(query.value(1)))
                    source.relations.push_back(text(query, 1));
            });
    return source;
}

// Keeps the order of the tables given.
QStringList tableNames(const std::vector<CatalogTable>& tables, bool withSystem) {
    QStringList names;
    for (const CatalogTable& table : tables) {
        if (withSystem || table.kind != CatalogTable::Kind::System)
            names << table.name;
    }
    return names;
}

} // namespace lirko
