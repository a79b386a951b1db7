#pragma once

#include <QString>
#include <QStringList>

namespace lirko {

// The databases opened recently, newest first, at most `limit`, for the connect dialog. Kept in
// $XDG_DATA_HOME/Lirko/recent-databases.txt, one database string a line, readable by the user
// only; never a password.
class RecentDatabases {
public:
    static constexpr int limit = 10;

    static QString filePath();
    static QStringList load();
    // Puts the database first (once); a file that cannot be written is left as it is.
    static void remember(const QString& database);
};

} // namespace lirko
