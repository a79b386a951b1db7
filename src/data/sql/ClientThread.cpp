/*
 * Runs posted closures one after another on a thread started on demand, and lets other threads
 * follow each one through a shared job object. post() queues an entry; loop() takes it out, runs
 * it with no lock held and stores the outcome in the job, which wakes its waiters. The queue and
 * each job have separate locks, and no code here holds both at once.
 */
#include "data/sql/ClientThread.h"

namespace lirko {

ClientJob::State ClientJob::state() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

bool ClientJob::started() const {
    return state() != State::Waiting;
}

bool ClientJob::done() const {
    const State now = state();
    return now == State::Finished || now == State::Failed;
}

bool ClientJob::waitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The predicate covers a job that ended before the call and spurious wake-ups; at the timeout
    // it is tested once more and its value returned.
    return ended_.wait_for(lock, timeout,
                           [this] { return state_ == State::Finished || state_ == State::Failed; });
}

void ClientJob::wait() const {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return state_ == State::Finished || state_ == State::Failed; });
}

std::exception_ptr ClientJob::failure() const {
    const std::lock_guard lock(mutex_);
    return failure_;
}

void ClientJob::setRunning() {
    const std::lock_guard lock(mutex_);
    state_ = State::Running;
}

void ClientJob::setEnded(std::exception_ptr failure) {
    const std::lock_guard lock(mutex_);
    failure_ = std::move(failure);
    // A null pointer means success, so the error and the state are set under one lock and cannot
    // disagree.
    state_ = failure_ ? State::Failed : State::Finished;
    ended_.notify_all();
}

ClientThread::~ClientThread() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock so that loop() cannot miss it between testing its predicate and going
        // to sleep.
        quit_ = true;
        posted_.notify_one();
    }
    if (thread_.joinable())
        thread_.join();
}

std::shared_ptr<const ClientJob> ClientThread::post(std::function<void()> work) {
    auto job = std::make_shared<ClientJob>();
    const std::lock_guard lock(mutex_);
    queue_.push_back(Entry{std::move(work), job});
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { loop(); });
        // The new thread blocks on mutex_ until this returns, so id_ is set before the first job
        // can use call().
        id_ = thread_.get_id();
    }
    posted_.notify_one();
    return job;
}

void ClientThread::call(std::function<void()> work) {
    bool here = false;
    {
        const std::lock_guard lock(mutex_);
        here = id_ == std::this_thread::get_id();
    }
    if (here) {
        work();
        return;
    }
    const std::shared_ptr<const ClientJob> job = post(std::move(work));
    job->wait();
    if (const std::exception_ptr failure = job->failure())
        std::rethrow_exception(failure);
}

bool ClientThread::idle() const {
    const std::lock_guard lock(mutex_);
    return queue_.empty() && !running_;
}

void ClientThread::loop() {
    for (;;) {
        Entry entry;
        {
            std::unique_lock lock(mutex_);
            posted_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            // Jobs posted before the end still run: their callers wait for them.
            if (queue_.empty())
                return;
            entry = std::move(queue_.front());
            queue_.pop_front();
            running_ = true;
        }
        entry.job->setRunning();
        std::exception_ptr failure;
        try {
            entry.work();
        } catch (...) {
            failure = std::current_exception();
        }
        // The job's closure goes before it is said to have ended: what it holds may belong to
        // the caller that waits.
        entry.work = nullptr;
        {
            const std::lock_guard lock(mutex_);
            // Cleared before the job ends, so a caller released by wait() does not find idle()
            // false because of its own job.
            running_ = false;
        }
        entry.job->setEnded(std::move(failure));
    }
}

} // namespace lirko
