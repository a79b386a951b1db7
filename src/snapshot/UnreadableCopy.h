#pragma once

#include "snapshot/QuickXmlPacketReader.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace lirko::snapshot {

// A snapshot file that could not be loaded is replaced at exit like any other: before that its
// content is kept beside it under a name of its own, "<name>.unread-YYYYMMDD-HHMMSS" (a number
// after it when that name is taken), readable by the user only. Returns the note the load's
// error box shows under its message: where the content was kept, or why it could not be.
QString keepUnreadableCopy(const QString& path, const ReadChunk& content,
                           const QDateTime& now = QDateTime::currentDateTime());

// The same for a snapshot file whose load was stopped before it was taken (Cancel, a termination
// signal): the file itself is kept under such a name (a second link to it, which the exit's save
// of a new file beside it leaves alone; a copy where the file system has no links). Returns where
// it went, or an empty text when it could not be kept.
QString keepUntakenFile(const QString& path, const QDateTime& now = QDateTime::currentDateTime());

} // namespace lirko::snapshot
