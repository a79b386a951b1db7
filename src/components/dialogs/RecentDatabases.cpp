/*
 * Keeps a short list of database strings in a text file under the user's data location.
 * Remembering one reads the list, moves the entry to the front and rewrites the whole file; no
 * list is held in memory between calls.
 */
#include "components/dialogs/RecentDatabases.h"

#include "core/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace lirko {

QString RecentDatabases::filePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Lirko/recent-databases.txt");
}

QStringList RecentDatabases::load() {
    QFile file(filePath());
    // A file that does not exist yet counts as an empty list, not as an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList databases;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        // The first occurrence wins, which is the newest one. Lines past the limit are ignored.
        if (!databases.contains(line) && databases.size() < limit)
            databases << line;
    }
    return databases;
}

void RecentDatabases::remember(const QString& database) {
    const QString entry = database.trimmed();
    // A line break inside an entry would read back as two databases.
    if (entry.isEmpty() || entry.contains(u'\n'))
        return;
    QStringList databases = load();
    // Removing before prepending moves a known entry: A, B, C with C remembered becomes C, A, B.
    databases.removeAll(entry);
    databases.prepend(entry);
    while (databases.size() > limit)
        databases.removeLast();
    const QString path = filePath();
    QDir().mkpath(QFileInfo(path).path());
    // QSaveFile writes to a temporary file and replaces the old list on commit(), so a failed
    // write leaves the old one intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    keepPrivateWhenNew(file, path);
    file.write((databases.join(u'\n') + u'\n').toUtf8());
    file.commit();
}

} // namespace lirko
