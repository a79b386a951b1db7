/*
 * Builds the errors and their texts. An exception keeps its message a second time as UTF-8, so the
 * pointer what() returns stays valid as long as the exception does.
 */
#include "core/Exceptions.h"

namespace lirko {

// Not inlined, so that the return address is the code that raised the error.
__attribute__((noinline)) Exception::Exception(QString message)
    : message_(std::move(message)), utf8_(message_.toStdString()),
      raiseAddress_(__builtin_return_address(0)) {
}

Exception::~Exception() = default;

QString componentMessage(const QString& componentName, const QString& message) {
    return componentName + QStringLiteral(": ") + message;
}

// Replaces the first "%s" only; a format without one comes back unchanged and the argument is
// dropped.
QString formatMessage(const char* format, const QString& arg) {
    QString text = QString::fromLatin1(format);
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        text.replace(at, 2, arg);
    return text;
}

// Both values go in with one arg call, so a "%2" within the path is kept as it is.
void failCreate(const QString& path, const QString& reason) {
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

void failCreate(const QString& path) {
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\".").arg(path));
}

void failOpen(const QString& path, const QString& reason) {
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
}

void failOpen(const QString& path) {
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\".").arg(path));
}

void abortOperation() {
    throw EAbort(QStringLiteral("Operation aborted"));
}

} // namespace lirko
