/*
 * Builds the message texts for the error box and for the last-chance box, as plain string
 * functions without any window.
 */
#include "components/dialogs/ErrorText.h"

namespace lirko {

QString errorBoxText(const QString& message) {
    // Compares character codes: "Disk full" gains a ".", "Stop!" does not, since "!" sorts below
    // ".".
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

QString lastChanceText(const QString& className, const QString& moduleName, quintptr address,
                       const QString& message) {
    // Keeps the low 32 bits: 0x7F12345678 gives "12345678", and 0x1A2B is padded to "00001A2B".
    const QString hexAddress =
        QStringLiteral("%1")
            .arg(static_cast<qulonglong>(address & 0xFFFFFFFFu), 8, 16, QLatin1Char('0'))
            .toUpper();
    QString text =
        QStringLiteral("Exception %1 in module %2 at %3.\n").arg(className, moduleName, hexAddress);
    text += message;
    if (!message.isEmpty() && !message.endsWith(u'.'))
        text += u'.';
    text += u'\n';
    return text;
}

} // namespace lirko
