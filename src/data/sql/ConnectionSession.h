#pragma once

#include "core/Progress.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace lirko {

// The kinds of work a connection does for the window.
enum class SessionJob { Open, Fetch, Apply, Catalog, RefreshRow, Cancel };

// The connection's work as jobs with one state: whether a job runs. Each job says when it
// starts, how far it got and how it ended, as signals on the GUI thread, so that the window
// follows them (its actions, its progress window) instead of asking in each handler.
//
// A job runs where it is asked for, and the caller waits for it as the connection's calls wait
// today; a job asked for while another runs is a part of it (an open made of the query's open
// and the rows' read). Reading a result that no job was asked for (a refresh of the rows) is a
// fetch job from its first step to its last.
class ConnectionSession : public QObject {
    Q_OBJECT
public:
    explicit ConnectionSession(QObject* parent = nullptr);
    ~ConnectionSession() override;

    // A job runs.
    bool busy() const { return depth_ > 0; }
    // The outermost job that runs, if any.
    std::optional<SessionJob> running() const;

    // Runs `work` as a job: started, then finished, or failed with the error's message; the
    // error goes on to the caller.
    void run(SessionJob job, const std::function<void()>& work);
    // Asks the running job to stop: its next step answers false, and the reads and statements
    // that look at it cancel their call. A cancel is a job of its own; without a job it does
    // nothing.
    void cancel();
    bool cancelRequested() const { return cancelled_; }

    // The sink the connection's reads report to: each step becomes the running job's progress
    // signal (an apply's steps are the apply's), and answers false once the job was cancelled.
    // Begin and end go on to the view (the progress window's own scope) and make a fetch job when
    // none runs.
    ProgressSink* progressSink() { return &sink_; }
    void setProgressView(ProgressSink* view) { sink_.setView(view); }
    // The same for an apply's statements, whose view is the apply's progress window.
    ProgressSink* applySink() { return &applySink_; }
    void setApplyView(ProgressSink* view) { applySink_.setView(view); }

signals:
    void started(lirko::SessionJob job);
    void progress(lirko::SessionJob job, qint64 rows);
    void finished(lirko::SessionJob job);
    void failed(lirko::SessionJob job, const QString& message);
    // The one state: a job began to run (true) or the last one ended (false).
    void busyChanged(bool busy);

private:
    class Sink : public ProgressSink {
    public:
        // A sink of one kind of work (`kind`: its steps are that job's, and its scope without a
        // job is a job of that kind).
        Sink(ConnectionSession& session, SessionJob kind) : session_(session), kind_(kind) {}
        void setView(ProgressSink* view) { view_ = view; }
        void begin() override;
        bool step(std::int64_t rows) override;
        void end() override;
        void statementMayWait(bool sent) override;
        void setTotal(std::int64_t rows) override;

    private:
        ConnectionSession& session_;
        const SessionJob kind_;
        ProgressSink* view_ = nullptr;
        int depth_ = 0;
        bool ownJob_ = false; // the outermost begin made a fetch job
        int exceptionsAtBegin_ = 0;
    };

    void enter(SessionJob job);
    void leave(SessionJob job, const QString* failure);

    Sink sink_{*this, SessionJob::Fetch};
    Sink applySink_{*this, SessionJob::Apply};
    int depth_ = 0;
    SessionJob outermost_ = SessionJob::Open;
    bool cancelled_ = false;
};

} // namespace lirko

Q_DECLARE_METATYPE(lirko::SessionJob)
