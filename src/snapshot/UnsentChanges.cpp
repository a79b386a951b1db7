/*
 * Names, finds and writes the files that hold unsent changes. Each path is built on unsentFolder,
 * which creates the folder on demand, so callers need no set-up step. The time in the name also
 * serves as the sort key for finding the newest file.
 */
#include "snapshot/UnsentChanges.h"

#include "snapshot/PacketFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace lirko::snapshot {

QString unsentFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path would depend on the working directory, so it is treated like an unset one.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    const QString folder = state + QStringLiteral("/Lirko");
    // Permissions are set only on a folder made here; an existing one keeps its own.
    if (!QDir(folder).exists() && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    return folder;
}

QString newUnsentFile() {
    const QString stem =
        QDateTime::currentDateTime().toString(QStringLiteral("'lir-'yyyyMMdd-hhmmss-zzz"));
    QString path = unsentFolder() + QLatin1Char('/') + stem + QStringLiteral(".xml");
    for (int n = 2; QFile::exists(path); ++n)
        path = unsentFolder() + QLatin1Char('/') + stem + QLatin1Char('-') + QString::number(n) +
               QStringLiteral(".xml");
    return path;
}

QString newestUnsentFile() {
    // The time fields have fixed widths, so reversed name order puts later times first.
    const QStringList files =
        QDir(unsentFolder())
            .entryList({QStringLiteral("lir-*.xml")}, QDir::Files, QDir::Name | QDir::Reversed);
    return files.isEmpty() ? QString() : unsentFolder() + QLatin1Char('/') + files.front();
}

QString keepUnsent(const DataPacket& packet) {
    const QString path = newUnsentFile();
    writePacketFile(DataPacketSource(packet), path, DataPacketFormat::Xml);
    return path;
}

} // namespace lirko::snapshot
