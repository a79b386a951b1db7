#include "app/PlainSettingsFormat.h"

#include <QIODevice>

namespace lirko {
namespace {

bool readPlain(QIODevice& device, QSettings::SettingsMap& map) {
    QByteArray bytes = device.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // "[General]", or any other group line: the keys are read wherever they stand.
        if (line.trimmed().startsWith('['))
            continue;
        const auto equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QString key = QString::fromUtf8(line.first(equals)).trimmed();
        if (key.isEmpty())
            continue;
        map.insert(key, QString::fromUtf8(line.sliced(equals + 1)));
    }
    return true;
}

// Only what reads back the same can be written: one line per key, no line breaks in it.
bool writePlain(QIODevice& device, const QSettings::SettingsMap& map) {
    QByteArray bytes("[General]\n");
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString value = it.value().toString();
        const QString& key = it.key();
        if (key.isEmpty() || key != key.trimmed() || key.startsWith(u'[') || key.contains(u'=') ||
            key.contains(u'\n') || key.contains(u'\r') || value.contains(u'\n') ||
            value.contains(u'\r'))
            return false;
        bytes += key.toUtf8() + '=' + value.toUtf8() + '\n';
    }
    return device.write(bytes) == bytes.size();
}

} // namespace

QSettings::Format plainSettingsFormat() {
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("conf"), readPlain, writePlain);
    return format;
}

} // namespace lirko
