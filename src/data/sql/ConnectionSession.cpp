/*
 * Turns nested pieces of work into signals, with depth_ counting the open jobs. run() brackets its
 * work with enter() and leave(), and a sink does the same for a read or apply that begins while
 * nothing runs. Only the outermost pair emits busyChanged, while inner jobs still emit their own
 * start and end. Cancelling only sets a flag, which the next step() hands back to its caller.
 */
#include "data/sql/ConnectionSession.h"

#include "core/Exceptions.h"

#include <exception>

namespace lirko {

ConnectionSession::ConnectionSession(QObject* parent) : QObject(parent) {
    qRegisterMetaType<SessionJob>();
}

ConnectionSession::~ConnectionSession() = default;

std::optional<SessionJob> ConnectionSession::running() const {
    if (!busy())
        return std::nullopt;
    return outermost_;
}

void ConnectionSession::enter(SessionJob job) {
    if (depth_++ == 0) {
        outermost_ = job;
        cancelled_ = false;
        emit busyChanged(true);
    }
    emit started(job);
}

void ConnectionSession::leave(SessionJob job, const QString* failure) {
    if (failure)
        emit failed(job, *failure);
    else
        emit finished(job);
    // The job's end signal goes out while busy() still holds; busyChanged(false) follows it.
    if (--depth_ == 0)
        emit busyChanged(false);
}

void ConnectionSession::run(SessionJob job, const std::function<void()>& work) {
    enter(job);
    try {
        work();
    } catch (const Exception& error) {
        const QString message = error.message();
        leave(job, &message);
        throw;
    } catch (const std::exception& error) {
        const QString message = QString::fromLocal8Bit(error.what());
        leave(job, &message);
        throw;
    } catch (...) {
        const QString message;
        leave(job, &message);
        throw;
    }
    leave(job, nullptr);
}

void ConnectionSession::cancel() {
    if (!busy() || cancelled_)
        return;
    // Entered as a nested job, so enter() neither clears the flag nor replaces outermost_.
    enter(SessionJob::Cancel);
    cancelled_ = true;
    leave(SessionJob::Cancel, nullptr);
}

void ConnectionSession::Sink::begin() {
    if (depth_++ == 0) {
        ownJob_ = !session_.busy();
        // Compared in end(): a higher count there means the scope closes through a new exception,
        // even if another was already unwinding here.
        exceptionsAtBegin_ = std::uncaught_exceptions();
        if (ownJob_)
            session_.enter(kind_);
    }
    if (view_)
        view_->begin();
}

bool ConnectionSession::Sink::step(std::int64_t rows) {
    const SessionJob job =
        kind_ == SessionJob::Apply || !session_.busy() ? kind_ : session_.outermost_;
    // Emitted before the flag is read, so a directly connected slot that calls cancel() makes this
    // very step answer false.
    emit session_.progress(job, rows);
    return !session_.cancelled_;
}

void ConnectionSession::Sink::end() {
    if (view_)
        view_->end();
    if (depth_ == 0 || --depth_ > 0 || !ownJob_)
        return;
    ownJob_ = false;
    // Ended by the scope of a read that failed: the error itself goes on to the caller.
    if (std::uncaught_exceptions() > exceptionsAtBegin_) {
        const QString message;
        session_.leave(kind_, &message);
    } else {
        session_.leave(kind_, nullptr);
    }
}

void ConnectionSession::Sink::statementMayWait(bool sent) {
    if (view_)
        view_->statementMayWait(sent);
}

void ConnectionSession::Sink::setTotal(std::int64_t rows) {
    if (view_)
        view_->setTotal(rows);
}

} // namespace lirko
