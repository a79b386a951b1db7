#pragma once

#include <QString>
#include <QStringList>

namespace lirko {

// The statements run on one database, newest first, each text once, at most kLimit of them,
// kept in a file of their own (one line each, "\" escaping line ends and itself), readable by the
// user only. A file that cannot be read or written leaves the history in memory only.
class QueryHistory {
public:
    static constexpr qsizetype kLimit = 500;

    // An empty path keeps the history in memory only.
    explicit QueryHistory(QString filePath);

    // $XDG_DATA_HOME/Lirko/history/<a digest of the database>.txt; a database file of this
    // machine counts by its full path, whatever path named it.
    static QString filePathFor(const QString& database);

    const QStringList& entries() const { return entries_; }
    // Puts the text first (an earlier copy goes) and saves the file; blank texts are not kept.
    void add(const QString& text);

private:
    void load();
    void save() const;

    QString filePath_;
    QStringList entries_;
};

} // namespace lirko
