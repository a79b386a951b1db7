// The connection's one thread: jobs run there one after another in the order posted, an error
// goes to the caller that waits, and a thread that ends first runs what was posted to it.
#include "data/sql/ClientThread.h"

#include "core/Exceptions.h"
#include "support/QtPrinters.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lirko {
namespace {

using namespace std::chrono_literals;

TEST(ClientThread, JobsRunInTheOrderPostedOnOneThreadOfTheirOwn) {
    ClientThread thread;
    std::string order;
    std::vector<std::thread::id> ran;
    std::atomic<bool> release{false};
    // The first job holds the thread, so that the others wait for it.
    const auto first = thread.post([&] {
        while (!release)
            std::this_thread::sleep_for(1ms);
        order += "1";
        ran.push_back(std::this_thread::get_id());
    });
    std::vector<std::shared_ptr<const ClientJob>> others;
    for (const char* mark : {"2", "3", "4"}) {
        others.push_back(thread.post([&, mark] {
            order += mark;
            ran.push_back(std::this_thread::get_id());
        }));
    }
    EXPECT_FALSE(thread.idle());
    EXPECT_FALSE(others.front()->started());
    release = true;
    thread.call([] {});
    EXPECT_TRUE(first->done());
    for (const auto& job : others)
        EXPECT_EQ(job->state(), ClientJob::State::Finished);
    EXPECT_EQ(order, "1234");
    ASSERT_EQ(ran.size(), 4u);
    for (const std::thread::id id : ran) {
        EXPECT_EQ(id, ran.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
    EXPECT_TRUE(thread.idle());
}

TEST(ClientThread, AFailureGoesToTheCallerAndTheNextJobStillRuns) {
    ClientThread thread;
    try {
        thread.call([] { throw EDatabaseError(QStringLiteral("refused by the database")); });
        ADD_FAILURE() << "the job's error did not reach the caller";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("refused by the database"));
    }
    const auto failed = thread.post([] { throw EAbort(QStringLiteral("Operation aborted")); });
    failed->wait();
    EXPECT_EQ(failed->state(), ClientJob::State::Failed);
    EXPECT_THROW(std::rethrow_exception(failed->failure()), EAbort);
    bool ran = false;
    thread.call([&ran] { ran = true; });
    EXPECT_TRUE(ran);
    // A job that calls the thread again runs that work at once instead of waiting for itself.
    std::string order;
    thread.call([&] {
        thread.call([&order] { order += "inner "; });
        order += "outer";
    });
    EXPECT_EQ(order, "inner outer");
}

TEST(ClientThread, EndingRunsWhatWasPostedFirst) {
    std::atomic<int> ran{0};
    std::vector<std::shared_ptr<const ClientJob>> jobs;
    {
        ClientThread thread;
        for (int i = 0; i < 5; ++i) {
            jobs.push_back(thread.post([&ran] {
                std::this_thread::sleep_for(2ms);
                ++ran;
            }));
        }
    }
    EXPECT_EQ(ran, 5);
    for (const auto& job : jobs)
        EXPECT_TRUE(job->done());
}

} // namespace
} // namespace lirko
