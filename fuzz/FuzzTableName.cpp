// The table-name tokenizer of the apply on any statement text.
#include "FuzzCheck.h"
#include "data/provider/TableName.h"

#include <cstddef>
#include <cstdint>

using namespace lirko;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString sql =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString table = tableNameFromSql(sql);
    const bool single = readsSingleTable(sql);
    // A statement without a table name cannot read a single one.
    LIRKO_FUZZ_CHECK(!single || !table.isEmpty());
    for (const QString& quote : {QString(), QStringLiteral("\""), QStringLiteral("`")}) {
        const QString quoted = quoteTableName(table, quote);
        LIRKO_FUZZ_CHECK(table.isEmpty() == quoted.isEmpty());
        LIRKO_FUZZ_CHECK(quoted.size() >= table.size());
    }
    // The same for a name taken as it comes, not from a statement.
    (void)quoteTableName(sql, QStringLiteral("\""));
    return 0;
}
