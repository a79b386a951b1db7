#include "app/LastChance.h"

#include "components/dialogs/ErrorText.h"
#include "components/progress/TerminationSignal.h"
#include "core/Exceptions.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <dlfcn.h>

namespace lirko {

void showLastChance(const std::exception& error, const QString& note) {
    // The user cancelled the start in its progress window: there is nothing to tell.
    if (dynamic_cast<const EAbort*>(&error) != nullptr)
        return;
    const auto* own = dynamic_cast<const Exception*>(&error);
    QString className = own ? QString::fromLatin1(own->className()) : QStringLiteral("Exception");
    QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    quintptr address = 0;
    if (own != nullptr) {
        Dl_info info{};
        if (dladdr(own->raiseAddress(), &info) != 0 && info.dli_fbase != nullptr) {
            address = reinterpret_cast<quintptr>(own->raiseAddress()) -
                      reinterpret_cast<quintptr>(info.dli_fbase);
            if (info.dli_fname != nullptr)
                module = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
        }
    }
    const QString message = own ? own->message() : QString::fromLocal8Bit(error.what());
    QString text = lastChanceText(className, module, address, message);
    if (!note.isEmpty())
        text += note + u'\n';
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    // A termination signal came during the start: the program ends as the box's OK ends it.
    if (terminationRequested())
        return;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), text,
                    QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace lirko
