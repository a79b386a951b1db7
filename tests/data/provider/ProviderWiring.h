#pragma once

#include "data/dataset/ClientDataSet.h"
#include "data/provider/DataSetProvider.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"
#include "support/ConnectionSetup.h"

#include <QString>
#include <string>

namespace lirko::test {

// The data components of the window, wired as the window wires them: the cached result set finds
// its provider by component name, the provider reads the query, the query runs on the connection
// with the program's parameters.
struct ProviderWiring {
    explicit ProviderWiring(const std::string& database,
                            const QString& user = QStringLiteral("sysdba"),
                            const QString& password = QStringLiteral("testpass")) {
        applyProgramSettings(connection, database, user, password);
        query.setConnection(&connection);
        query.setText(QStringLiteral("select * from lir"));
        provider.setDataSet(&query);
        dataSet.setProviderName(QStringLiteral("DataSetProviderLir"));
        dataSet.setProviderLookup([this](const QString& name) -> DataProvider* {
            return name.compare(provider.name(), Qt::CaseInsensitive) == 0 ? &provider : nullptr;
        });
    }

    // Building the window: the connection opens, then the cached result set with the query closed.
    void build() {
        connection.open();
        dataSet.open();
    }

    // The query runner's order: the new query is set and opened before the cached result set is
    // closed and opened again.
    void runQuery(const QString& text) {
        query.close();
        query.setText(text);
        query.open();
        dataSet.close();
        dataSet.open();
    }

    // Declared in the order the window creates them, so they are freed in reverse.
    SQLConnection connection{QStringLiteral("SQLConnectionLir")};
    SQLQuery query{QStringLiteral("SQLDataSetLir")};
    DataSetProvider provider{QStringLiteral("DataSetProviderLir")};
    ClientDataSet dataSet{QStringLiteral("ClientDataSetLir")};
};

} // namespace lirko::test
