#include "components/queryedit/QueryHistory.h"

#include "core/PrivateFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace lirko {
namespace {

QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString unescaped(QStringView line) {
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != u'\\' || i + 1 == line.size()) {
            out += line[i];
            continue;
        }
        const QChar next = line[++i];
        out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
    }
    return out;
}

} // namespace

QueryHistory::QueryHistory(QString filePath) : filePath_(std::move(filePath)) {
    load();
}

QString QueryHistory::filePathFor(const QString& database) {
    // A database file of this machine (a name without "host:") by its full path: "emp.fdb" here
    // and the same file named from elsewhere share one history, emp.fdb of another folder has
    // its own. A name that is no file (an alias) and a server's name count as written.
    QString key = database.trimmed();
    if (const QFileInfo file(key); !key.contains(u':') && file.isFile())
        key = file.canonicalFilePath();
    const QByteArray digest =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Lirko/history/") + QString::fromLatin1(digest) + QStringLiteral(".txt");
}

void QueryHistory::load() {
    if (filePath_.isEmpty())
        return;
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString content = QString::fromUtf8(file.readAll());
    for (const QStringView line : QStringView(content).split(u'\n', Qt::SkipEmptyParts)) {
        const QString entry = unescaped(line);
        if (!entries_.contains(entry) && entries_.size() < kLimit)
            entries_ << entry;
    }
}

void QueryHistory::add(const QString& text) {
    if (text.trimmed().isEmpty())
        return;
    entries_.removeAll(text);
    entries_.prepend(text);
    if (entries_.size() > kLimit)
        entries_.resize(kLimit);
    save();
}

void QueryHistory::save() const {
    if (filePath_.isEmpty() || !QDir().mkpath(QFileInfo(filePath_).absolutePath()))
        return;
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // The statements may hold the table's values: the file is the user's alone.
    keepPrivateWhenNew(file, filePath_);
    QByteArray content;
    for (const QString& entry : entries_)
        content += escaped(entry).toUtf8() + '\n';
    file.write(content);
    file.commit();
}

} // namespace lirko
