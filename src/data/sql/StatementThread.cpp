#include "data/sql/StatementThread.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace lirko {
namespace {

using namespace std::chrono_literals;

// Often enough for a repainting window and a prompt Cancel.
constexpr auto kStepEvery = 30ms;
// Rows per batch at most: the hand-over costs little next to the rows, and a few batches in
// flight keep both threads busy without holding more than a few hundred rows twice. Slow rows
// come in smaller batches, so that the count shown keeps moving.
constexpr int kBatchRows = 256;
constexpr std::size_t kBatches = 4;
constexpr auto kBatchTime = 10ms;

// Aims at fetches of 10 to 20 ms: 16 rows in 3 ms make the next batch 32, 64 rows in 25 ms make it
// 32 as well, and 12 ms keeps the size. The lower bound of 1 is needed because halving 1 gives 0.
int nextBatchSize(int size, std::chrono::steady_clock::duration took) {
    if (took > 2 * kBatchTime)
        return std::max(1, size / 2);
    if (took < kBatchTime)
        return std::min(kBatchRows, size * 2);
    return size;
}

} // namespace

StatementThread::StatementThread(ClientThread& thread, ProgressSink* progress,
                                 std::function<void()> cancel, std::function<void()> endCancel)
    : thread_(thread), progress_(progress), cancel_(std::move(cancel)),
      endCancel_(std::move(endCancel)) {
}

bool StatementThread::step(std::int64_t rows) {
    if (!progress_)
        return true;
    if (!cancelled_ && progress_->step(rows))
        return true;
    // Again at every step until the thread has ended: a cancel that reached the database between
    // two of its calls (after the execute, before the first fetch) stopped nothing.
    cancel();
    return false;
}

void StatementThread::cancel() {
    cancelled_ = true;
    if (cancel_)
        cancel_();
}

void StatementThread::finish(const ClientJob& job) {
    job.wait();
    if (cancelled_ && endCancel_)
        endCancel_();
}

void StatementThread::run(const std::function<void()>& call,
                          const std::function<std::int64_t()>& rowsSoFar) {
    const std::shared_ptr<const ClientJob> job = thread_.post(call);
    try {
        while (!job->waitFor(kStepEvery))
            step(rowsSoFar ? rowsSoFar() : -1);
    } catch (...) {
        // The progress sink failed: the call stops before the error goes on.
        cancel();
        finish(*job);
        throw;
    }
    finish(*job);
    if (const std::exception_ptr failure = job->failure(); failure && !cancelled_)
        std::rethrow_exception(failure);
}

StatementThread::Read StatementThread::read(DriverStatement& statement, int columns, int maxRows,
                                            const std::function<void(Record)>& take) {
    std::array<FetchedRows, kBatches> batches;
    std::mutex mutex;
    std::condition_variable toFetcher;
    std::condition_variable toReader;
    std::deque<FetchedRows*> empty;
    std::deque<FetchedRows*> full;
    for (FetchedRows& batch : batches)
        empty.push_back(&batch);
    std::atomic<bool> stop{false};
    bool done = false;
    Read result;
    std::exception_ptr failure;

    const std::shared_ptr<const ClientJob> fetcher = thread_.post([&] {
        int left = maxRows;
        int size = 16;
        DbxStatus status = dbx::kSuccess;
        bool eof = false;
        try {
            while (status == dbx::kSuccess && !eof && left != 0) {
                FetchedRows* batch = nullptr;
                {
                    std::unique_lock lock(mutex);
                    toFetcher.wait(lock, [&] { return !empty.empty() || stop; });
                    if (stop)
                        break;
                    batch = empty.front();
                    empty.pop_front();
                }
                batch->clear();
                const auto started = std::chrono::steady_clock::now();
                status =
                    statement.fetchRows(*batch, left < 0 ? size : std::min(left, size), stop, eof);
                size = nextBatchSize(size, std::chrono::steady_clock::now() - started);
                if (left > 0)
                    left -= batch->count;
                const std::lock_guard lock(mutex);
                full.push_back(batch);
                toReader.notify_one();
            }
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        result.status = status;
        result.eof = eof;
        done = true;
        toReader.notify_one();
    });

    RecordWriter writer(columns);
    writer.setFieldNames(fieldNames(statement.columns()));
    DbxStatus decoding = dbx::kSuccess;
    const auto stopFetcher = [&] {
        const std::lock_guard lock(mutex);
        stop = true;
        toFetcher.notify_one();
    };
    try {
        for (;;) {
            FetchedRows* batch = nullptr;
            bool finished = false;
            {
                std::unique_lock lock(mutex);
                const bool ready =
                    toReader.wait_for(lock, kStepEvery, [&] { return !full.empty() || done; });
                if (ready && !full.empty()) {
                    batch = full.front();
                    full.pop_front();
                } else if (ready) {
                    finished = true;
                }
            }
            if (batch) {
                for (int i = 0; i < batch->count && decoding == dbx::kSuccess && !cancelled_; ++i) {
                    decoding = statement.decodeRow(*batch, i, writer);
                    if (decoding == dbx::kSuccess) {
                        take(writer.finish());
                        ++result.rows;
                    }
                }
                {
                    const std::lock_guard lock(mutex);
                    empty.push_back(batch);
                }
                toFetcher.notify_one();
            }
            if (finished)
                break;
            if (!step(result.rows) || decoding != dbx::kSuccess)
                stopFetcher();
        }
    } catch (...) {
        // The records could not be kept (memory): the fetcher stops before the error goes on,
        // and so does a fetch it is in, which may wait for a slow row for long.
        stopFetcher();
        cancel();
        finish(*fetcher);
        throw;
    }
    finish(*fetcher);
    if (failure && !cancelled_)
        std::rethrow_exception(failure);
    if (decoding != dbx::kSuccess && result.status == dbx::kSuccess)
        result.status = decoding;
    return result;
}

} // namespace lirko
