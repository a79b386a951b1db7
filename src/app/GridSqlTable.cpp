#include "app/GridSqlTable.h"

#include "data/dataset/ClientDataSet.h"
#include "data/provider/DataSetProvider.h"

namespace lirko {

snapshot::SqlTable applyTableOf(const DataSetProvider& provider, const ClientDataSet& dataSet) {
    const ChangeResolver resolver = provider.resolver(dataSet.fieldDefs());
    snapshot::SqlTable table{resolver.context().tableName, resolver.context().quote, {}};
    for (const ResolverColumn& column : resolver.columns())
        table.key.push_back((column.flags & pfInKey) != 0);
    return table;
}

} // namespace lirko
