#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

namespace lirko {

// The application object: runs the event loop and shows every error that leaves the handling
// of an event in the error box, after which the loop goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    static Application* instance();

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the error box for an error (nothing for EAbort, nothing while terminating).
    void handleException(const std::exception& error);
    // Set when the main window is being destroyed: errors are then no longer shown.
    void setTerminating(bool terminating) { terminating_ = terminating; }
    bool terminating() const { return terminating_; }

    // Tests replace the modal box with a recorder.
    using ErrorBoxHook = std::function<void(const QString& text)>;
    void setErrorBoxHook(ErrorBoxHook hook) { errorBoxHook_ = std::move(hook); }
    // Told the note shown under the text, for an error that carries one (Exception::note).
    using ErrorNoteHook = std::function<void(const QString& note)>;
    void setErrorNoteHook(ErrorNoteHook hook) { errorNoteHook_ = std::move(hook); }

private:
    bool terminating_ = false;
    ErrorBoxHook errorBoxHook_;
    ErrorNoteHook errorNoteHook_;
};

// Runs fn; an error it raises goes to the application's error box, as if it had left an event.
void runHandled(const std::function<void()>& fn);

// Shows an error that a control caught in its own handler, so that it never travels through
// Qt's event machinery: in the error box, or as a warning when there is no application object.
void showException(const std::exception& error);

} // namespace lirko
