#pragma once

#include <QString>
#include <optional>

namespace lirko {

class SQLConnection;

// The values of the program's connection that an installation sets; the program's built-in
// connection parameters give everything else.
struct ConnectionSettings {
    QString database;
    QString userName;
    QString password;
    // The encoding of text values in a database without a character set of its own.
    QString textEncoding = QStringLiteral("UTF-8");
    // As written; none: the database's own dialect is used (the parameters say 1).
    std::optional<QString> sqlDialect = std::nullopt;
    // None: the connection's built-in "RoleName".
    std::optional<QString> roleName = std::nullopt;
    // Empty: the database's own character set.
    QString characterSet = QString();
    // Whether the wire to a server must be encrypted ("Required"); empty: as the client library
    // is configured.
    QString wireCrypt = QString();
};

// The driver the program's connection loads: the InterBase driver library with its entry
// function and the client library it uses, under the connection name "IBConnection".
void setProgramDriver(SQLConnection& connection);

// The program's connection parameters with the installation's values in them, the encoding of
// texts in character set NONE, and where the dialect comes from.
void setProgramParams(SQLConnection& connection, const ConnectionSettings& settings);

} // namespace lirko
