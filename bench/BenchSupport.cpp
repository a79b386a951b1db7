#include "BenchSupport.h"

#include "support/ConnectionSetup.h"

namespace lirko::bench {

DataComponents::DataComponents(const std::string& database) {
    test::applyProgramSettings(connection, database);
    connection.open();
    query.setConnection(&connection);
    query.setSql({QStringLiteral("select * from lir")});
    provider.setDataSet(&query);
    dataSet.setProviderName(provider.name());
    dataSet.setProviderLookup([this](const QString&) -> DataProvider* { return &provider; });
}

} // namespace lirko::bench
