#pragma once

#include "data/sql/SQLConnection.h"

#include <QStringList>
#include <string>

namespace lirko::test {

// The settings the program's connection has, pointed at a database; callers link lirko_sql.
inline void applyProgramSettings(SQLConnection& connection, const std::string& database,
                                 const QString& user = QStringLiteral("sysdba"),
                                 const QString& password = QStringLiteral("testpass")) {
    connection.connectionName = QStringLiteral("IBConnection");
    connection.driverName = QStringLiteral("Interbase");
    connection.libraryName = QStringLiteral("dbexpint.dll");
    connection.getDriverFunc = QStringLiteral("getSQLDriverINTERBASE");
    connection.vendorLib = QStringLiteral("gds32.dll");
    connection.params().setLines({
        QStringLiteral("DriverName=Interbase"),
        QStringLiteral("Database=") + QString::fromStdString(database),
        QStringLiteral("RoleName=RoleName"),
        QStringLiteral("User_Name=") + user,
        QStringLiteral("Password=") + password,
        QStringLiteral("ServerCharSet="),
        QStringLiteral("SQLDialect=1"),
        QStringLiteral("ErrorResourceFile="),
        QStringLiteral("LocaleCode=0000"),
        QStringLiteral("BlobSize=-1"),
        QStringLiteral("CommitRetain=False"),
        QStringLiteral("WaitOnLocks=True"),
        QStringLiteral("Interbase TransIsolation=ReadCommited"),
        QStringLiteral("Trim Char=True"),
    });
}

} // namespace lirko::test
