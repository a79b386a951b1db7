#pragma once

#include "data/sql/ProgramConnection.h"
#include "data/sql/SQLConnection.h"

#include <string>

namespace lirko::test {

// The program's own connection settings, pointed at a database; callers link lirko_sql. The
// tests' installation names SQLDialect 1, so that a test may set the parameter and have it
// used, and leaves texts in UTF-8 without naming the encoding, which a fake driver would refuse.
inline void applyProgramSettings(SQLConnection& connection, const std::string& database,
                                 const QString& user = QStringLiteral("sysdba"),
                                 const QString& password = QStringLiteral("testpass")) {
    ConnectionSettings settings{QString::fromStdString(database), user, password};
    settings.textEncoding.clear();
    settings.sqlDialect = QStringLiteral("1");
    setProgramDriver(connection);
    setProgramParams(connection, settings);
}

} // namespace lirko::test
