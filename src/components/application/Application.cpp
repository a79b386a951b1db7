#include "components/application/Application.h"

#include "components/dialogs/ErrorText.h"
#include "components/progress/TerminationSignal.h"
#include "core/Exceptions.h"
#include "core/VectorState.h"

#include <QMessageBox>

namespace lirko {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
}

Application* Application::instance() {
    return dynamic_cast<Application*>(QCoreApplication::instance());
}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = true;
    try {
        handled = QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        handleException(error);
    }
    // Painting leaves the vector registers in a state that slows down the data code run next
    // (opening, fetching, applying): cleared after every event.
    clearUpperVectorState();
    return handled;
}

void Application::handleException(const std::exception& error) {
    if (dynamic_cast<const EAbort*>(&error) != nullptr || terminating_)
        return;
    const auto* own = dynamic_cast<const Exception*>(&error);
    const QString text = errorBoxText(own ? own->message() : QString::fromLocal8Bit(error.what()));
    const QString note = own ? own->note() : QString();
    if (errorBoxHook_) {
        errorBoxHook_(text);
        if (errorNoteHook_ && !note.isEmpty())
            errorNoteHook_(note);
        return;
    }
    // A termination signal ends every box that is open; one that would open after it is not
    // shown (the signal may have come before there was a box to end).
    if (terminationRequested()) {
        qWarning("%s", qUtf8Printable(text));
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, activeWindow());
    box.setInformativeText(note);
    box.exec();
}

void runHandled(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& error) {
        if (auto* app = Application::instance())
            app->handleException(error);
        else
            throw;
    }
}

void showException(const std::exception& error) {
    if (auto* app = Application::instance())
        app->handleException(error);
    else
        qWarning("%s", error.what());
}

} // namespace lirko
