/*
 * Fills a SQLConnection with the settings of the program's own database connection: the driver
 * fields name the library, its entry function and the client library, and the parameter list mixes
 * fixed values with the installation's. Both functions only store values, which the connect reads,
 * so they have to run before the connection is opened.
 */
#include "data/sql/ProgramConnection.h"

#include "data/sql/SQLConnection.h"

#include <QStringList>

namespace lirko {

void setProgramDriver(SQLConnection& connection) {
    connection.connectionName = QStringLiteral("IBConnection");
    connection.driverName = QStringLiteral("Interbase");
    connection.libraryName = QStringLiteral("dbexpint.dll");
    connection.getDriverFunc = QStringLiteral("getSQLDriverINTERBASE");
    connection.vendorLib = QStringLiteral("gds32.dll");
}

// The isolation parameter's name begins with the driver name, since SQLConnection::isolationLevel
// looks up driverName followed by " TransIsolation". With "Interbase" it finds the entry written
// here, so the name has to stay the same in both functions.
void setProgramParams(SQLConnection& connection, const ConnectionSettings& settings) {
    QStringList params{
        QStringLiteral("DriverName=Interbase"),
        QStringLiteral("Database=") + settings.database,
        QStringLiteral("RoleName=") + settings.roleName.value_or(QStringLiteral("RoleName")),
        QStringLiteral("User_Name=") + settings.userName,
        QStringLiteral("Password=") + settings.password,
        QStringLiteral("ServerCharSet=") + settings.characterSet,
        QStringLiteral("SQLDialect=") + settings.sqlDialect.value_or(QStringLiteral("1")),
        QStringLiteral("ErrorResourceFile="),
        QStringLiteral("LocaleCode=0000"),
        QStringLiteral("BlobSize=-1"),
        QStringLiteral("CommitRetain=False"),
        QStringLiteral("WaitOnLocks=True"),
        QStringLiteral("Interbase TransIsolation=ReadCommited"),
        QStringLiteral("Trim Char=True"),
    };
    // Only when asked for: without it the client library's own setting applies.
    if (!settings.wireCrypt.isEmpty())
        params << QStringLiteral("WireCrypt=") + settings.wireCrypt;
    connection.params().setLines(params);
    connection.textEncoding = settings.textEncoding;
    // The parameters' dialect 1 stands for the database's own unless the installation names one.
    connection.databaseDialect = !settings.sqlDialect.has_value();
}

} // namespace lirko
