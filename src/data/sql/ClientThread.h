#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace lirko {

// One job on the connection's thread: what the calling thread learns of it. Its state changes
// under its own lock, so that whatever the job wrote is seen whole by the thread that waits for
// it (a job hands its results over when it finishes, never while it runs).
class ClientJob {
public:
    enum class State { Waiting, Running, Finished, Failed };

    State state() const;
    bool started() const;
    bool done() const;
    // Waits at most `timeout` for the job to end; true once it has.
    bool waitFor(std::chrono::milliseconds timeout) const;
    void wait() const;
    // The error the job raised, if it failed; null otherwise.
    std::exception_ptr failure() const;

private:
    friend class ClientThread;
    void setRunning();
    void setEnded(std::exception_ptr failure);

    mutable std::mutex mutex_;
    mutable std::condition_variable ended_;
    State state_ = State::Waiting;
    std::exception_ptr failure_;
};

// The one thread of a connection that talks to the client library for its long calls (an open's
// execute and fetch, an apply's statements, its transaction): jobs run there one after the
// other, in the order they were posted. Started with the first job; the last one ends before
// the object does.
class ClientThread {
public:
    ClientThread() = default;
    ~ClientThread();
    ClientThread(const ClientThread&) = delete;
    ClientThread& operator=(const ClientThread&) = delete;

    std::shared_ptr<const ClientJob> post(std::function<void()> work);
    // Runs `work` there and waits for it; its error goes on here. From a job of this thread it
    // runs at once (waiting for the queue would wait for itself).
    void call(std::function<void()> work);
    // No job waits or runs.
    bool idle() const;

private:
    struct Entry {
        std::function<void()> work;
        std::shared_ptr<ClientJob> job;
    };
    void loop();

    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Entry> queue_;
    bool running_ = false; // a job runs now
    bool quit_ = false;
    std::thread::id id_;
    std::thread thread_;
};

} // namespace lirko
