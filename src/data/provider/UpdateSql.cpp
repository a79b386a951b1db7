#include "data/provider/UpdateSql.h"

#include "core/Exceptions.h"
#include "core/Identifier.h"
#include "data/dataset/DataSetTexts.h"
#include "data/provider/TableName.h"
#include "data/provider/WriteTarget.h"

#include <QStringList>

namespace lirko {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool writable(const ResolverColumn& column) {
    return (column.flags & pfInUpdate) != 0 && (column.flags & pfHidden) == 0 &&
           !column.def.readOnly && isWrittenType(column.def.type);
}

// A character value is kept in a record of its declared length plus one byte; the where clause
// takes only values below 8192 bytes.
bool fitsWhere(const FieldDef& def) {
    // A declared size of 8190 still passes (8191 < 8192); 8191 does not, and the column is then
    // left out of the where clause.
    return !isStringType(def.type) || def.size + 1 < 8192;
}

bool identifies(const ResolverColumn& column, std::uint8_t flag) {
    return (column.flags & flag) != 0 && canIdentifyRow(column.def);
}

bool fromTable(const ApplyContext& context, const FieldDef& def) {
    return !def.originColumn.isEmpty() && def.originTable == context.storedTableName;
}

// The column's name in the table: an alias is not a column of it.
const QString& writtenName(const ApplyContext& context, const FieldDef& def) {
    return fromTable(context, def) ? def.originColumn : def.name;
}

// The column as every statement names it: the table prefix, then its delimited name in the table.
void appendColumnName(QString& text, const ApplyContext& context, const ResolverColumn& column) {
    text += context.tablePrefix;
    text += Identifier(writtenName(context, column.def)).quoted(context.quote);
}

SqlParam param(const ResolverColumn& column, const Record& record, int index) {
    return SqlParam{column.def.type, record.value(index, slotKind(column.def.type)),
                    column.def.scale, column.def.size};
}

QString joinLines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + kCrLf;
    return text;
}

// A statement's text, appended in place line by line (one statement is made per changed row);
// every line ends with CR LF.
class StatementText {
public:
    StatementText() { text_.reserve(512); }
    StatementText& operator<<(QStringView part) {
        text_ += part;
        return *this;
    }
    StatementText& column(const ApplyContext& context, const ResolverColumn& column) {
        appendColumnName(text_, context, column);
        return *this;
    }
    void endLine() { text_ += kCrLf; }
    bool lastLineEndsWith(QChar c) const {
        return text_.size() > kCrLf.size() && text_[text_.size() - kCrLf.size() - 1] == c;
    }
    void chopLastLine(qsizetype count) { text_.remove(text_.size() - kCrLf.size() - count, count); }
    QString take() { return std::move(text_); }

private:
    QString text_;
};

// "where" and one line per identifying column: "= ?" bound to the old value, or "is null".
void addWhere(StatementText& text, std::vector<SqlParam>& params, const ApplyContext& context,
              const std::vector<ResolverColumn>& columns, const Record& oldValues,
              std::uint8_t flag) {
    text << u"where";
    text.endLine();
    bool any = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ResolverColumn& column = columns[i];
        if (!identifies(column, flag))
            continue;
        any = true;
        const int index = static_cast<int>(i);
        text << u" ";
        text.column(context, column);
        if (oldValues.isNull(index)) {
            text << u" is null and";
        } else {
            text << u" = ? and";
            params.push_back(param(column, oldValues, index));
        }
        text.endLine();
    }
    if (!any)
        throw EDatabaseError(QLatin1String(kNoKeyText));
    text.chopLastLine(4);
}

// Rows the where clause cannot tell apart are alike in every value: one of them is the row.
void addOneOfAlike(StatementText& text, const ApplyContext& context) {
    if (!context.oneOfAlikeRows)
        return;
    text << u"rows 1";
    text.endLine();
}

// True only for columns assigned in this change. A row without a change record, or an assigned
// list shorter than the column list, counts as not assigned.
bool hasNewValue(const Row& row, std::size_t column) {
    return row.change != nullptr && column < row.change->assigned.size() &&
           row.change->assigned[column];
}

// A column the database fills is left out of an insert that gives it no value.
bool leftToDatabase(const ResolverColumn& column, const Row& row, std::size_t index) {
    return column.def.filledByDatabase &&
           (!hasNewValue(row, index) || row.current.isNull(static_cast<int>(index)));
}

// "returning" and one line per column of the table the row holds, to read back what the
// database made of the row.
void addReturning(StatementText& text, GeneratedStatement& statement, const ApplyContext& context,
                  const std::vector<ResolverColumn>& columns) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const FieldDef& def = columns[i].def;
        if (!fromTable(context, def) || def.expression || !isReadBackType(def.type))
            continue;
        if (statement.returned.empty()) {
            text << u"returning";
            text.endLine();
        }
        text << u" ";
        text.column(context, columns[i]) << u",";
        text.endLine();
        statement.returned.push_back(static_cast<int>(i));
    }
    if (!statement.returned.empty())
        text.chopLastLine(1);
}

GeneratedStatement buildUpdate(const ApplyContext& context,
                               const std::vector<ResolverColumn>& columns, const Row& row) {
    GeneratedStatement result;
    StatementText text;
    text << u"update " << context.quotedTableName << u"  set";
    text.endLine();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!writable(columns[i]) || !hasNewValue(row, i))
            continue;
        text << u" ";
        text.column(context, columns[i]) << u" = ?,";
        text.endLine();
        result.params.push_back(param(columns[i], row.current, static_cast<int>(i)));
    }
    if (text.lastLineEndsWith(u','))
        text.chopLastLine(1);
    addWhere(text, result.params, context, columns, row.change->original, pfInWhere);
    addOneOfAlike(text, context);
    if (context.readBackUpdates)
        addReturning(text, result, context, columns);
    result.text = text.take();
    return result;
}

GeneratedStatement buildInsert(const ApplyContext& context,
                               const std::vector<ResolverColumn>& columns, const Row& row) {
    GeneratedStatement result;
    QString names = QStringLiteral("  (");
    QString markers = QStringLiteral("  (");
    bool readBack = context.readBackInserts;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (leftToDatabase(columns[i], row, i)) {
            readBack = true;
            continue;
        }
        if (!writable(columns[i]) || !hasNewValue(row, i))
            continue;
        appendColumnName(names, context, columns[i]);
        names += QStringLiteral(", ");
        markers += QStringLiteral("?, ");
        result.params.push_back(param(columns[i], row.current, static_cast<int>(i)));
    }
    if (result.params.empty()) {
        // A new row without a single value: every column takes its default. The lists of the
        // usual form would be empty, which no database takes. What the database filled in is
        // read back, as for any row it fills.
        result.text = joinLines({QStringLiteral("insert into %1").arg(context.quotedTableName),
                                 QStringLiteral("default values")});
        if (readBack || context.identity) {
            StatementText returning;
            addReturning(returning, result, context, columns);
            result.text += returning.take();
        }
        return result;
    }
    names.chop(2);
    names += u')';
    markers.chop(2);
    markers += u')';
    result.text = joinLines({QStringLiteral("insert into %1").arg(context.quotedTableName), names,
                             QStringLiteral("values"), markers});
    if (readBack) {
        StatementText returning;
        addReturning(returning, result, context, columns);
        result.text += returning.take();
    }
    return result;
}

GeneratedStatement buildDelete(const ApplyContext& context,
                               const std::vector<ResolverColumn>& columns, const Row& row) {
    GeneratedStatement result;
    StatementText text;
    text << u"delete from " << context.quotedTableName << u" ";
    text.endLine();
    addWhere(text, result.params, context, columns, row.change->original, pfInWhere);
    addOneOfAlike(text, context);
    result.text = text.take();
    return result;
}

} // namespace

bool canIdentifyRow(const FieldDef& def) {
    // A value the database works out (COMPUTED BY, an expression) cannot find the row.
    return isComparedType(def.type) && fitsWhere(def) && !def.computed && !def.expression;
}

ApplyContext makeApplyContext(const QString& sqlText, const QString& quote) {
    ApplyContext context;
    context.tableName = tableNameFromSql(sqlText);
    context.quote = quote;
    context.quotedTableName = quoteTableName(context.tableName, quote);
    context.storedTableName = storedTableNameFromSql(sqlText);
    return context;
}

ApplyContext makeApplyContext(const WriteTarget& target, const QString& quote) {
    ApplyContext context;
    context.tableName = target.tableText;
    context.quote = quote;
    context.storedTableName = target.table.name();
    context.oneOfAlikeRows = target.alikeRowsAreOne;
    if (!quote.isEmpty() && !context.tableName.isEmpty()) {
        // A quoted name is taken as written: a name the query gives unquoted is named as the
        // database stores it, or the statements would address another table.
        context.tableName = context.storedTableName;
        context.quotedTableName = target.table.quoted(quote);
    } else {
        context.quotedTableName = quoteTableName(context.tableName, quote);
    }
    return context;
}

GeneratedStatement buildChangeStatement(const ApplyContext& context,
                                        const std::vector<ResolverColumn>& columns,
                                        const Row& row) {
    if (context.tableName.isEmpty())
        throw EDatabaseError(QLatin1String(kNoTableNameText));
    switch (row.change->status) {
    case RowStatus::Inserted:
        return buildInsert(context, columns, row);
    case RowStatus::Deleted:
        return buildDelete(context, columns, row);
    default:
        return buildUpdate(context, columns, row);
    }
}

GeneratedStatement buildRefetchStatement(const ApplyContext& context,
                                         const std::vector<ResolverColumn>& columns,
                                         const Record& keyValues) {
    GeneratedStatement result;
    StatementText text;
    text << u"select";
    text.endLine();
    for (const ResolverColumn& column : columns) {
        if ((column.flags & pfInWhere) == 0 || !isReadAgainType(column.def.type) ||
            column.def.expression)
            continue;
        text << u" ";
        text.column(context, column) << u",";
        text.endLine();
    }
    if (text.lastLineEndsWith(u','))
        text.chopLastLine(1);
    text << u" from " << context.quotedTableName << u" ";
    text.endLine();
    addWhere(text, result.params, context, columns, keyValues, pfInKey);
    result.text = text.take();
    return result;
}

} // namespace lirko
