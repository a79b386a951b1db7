// A crash loses nothing posted: a child process runs seeded user actions on the cached result set
// with its journal, as the window keeps it, and kills itself (SIGKILL) after a step chosen by the
// seed; the journal read afterwards holds exactly the model's change log at that step.
//
// LIRKO_CRASH_SEEDS (a count, from seed 1) and LIRKO_CRASH_STEPS (the latest step a kill may
// come at) choose a longer run (docs/reliability.md).
#include "ActionDriver.h"
#include "snapshot/JournalFile.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lirko::test {
namespace {

int environmentNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text == nullptr ? fallback : std::stoi(text);
}

std::string valuesText(const Record& record) {
    const auto text = [&record](int column) {
        return record.isNull(column) ? std::string("<null>")
               : column == kName     ? std::string(record.bytesValue(column))
                                     : std::to_string(record.intValue(column));
    };
    return text(kId) + "=" + text(kName) + "/" + text(kPay);
}

// The journal's change log in the model's words.
std::string journalLogText(const DataPacket& packet) {
    std::vector<const Row*> log;
    for (const Row& row : packet.rows)
        log.push_back(&row);
    for (const Row& row : packet.deleted)
        log.push_back(&row);
    std::sort(log.begin(), log.end(),
              [](const Row* a, const Row* b) { return a->change->sequence < b->change->sequence; });
    std::string text;
    for (const Row* row : log) {
        switch (row->change->status) {
        case RowStatus::Deleted:
            text += "deleted " + valuesText(row->change->original) + "\n";
            break;
        case RowStatus::Inserted:
            text += "inserted " + valuesText(row->current) + "\n";
            break;
        default:
            text += "modified " + valuesText(row->change->original) + " to " +
                    valuesText(row->current) + "\n";
            break;
        }
    }
    return text;
}

// The child's side: runs until the step it was given, writes the model's log and kills itself.
TEST(CrashChild, RunsUntilItKillsItself) {
    const char* folder = std::getenv("LIRKO_CRASH_DIR");
    if (folder == nullptr)
        GTEST_SKIP() << "run by CrashRecovery in a process of its own";
    const unsigned seed = static_cast<unsigned>(environmentNumber("LIRKO_CRASH_SEED", 1));
    const int killAt = environmentNumber("LIRKO_CRASH_AT", 10);
    const QString dir = QString::fromLocal8Bit(folder);
    TestDatabase database(actionTableSql());
    snapshot::JournalFile journal(dir + QStringLiteral("/lir.xml.journal"));
    ActionDriver driver(seed, database);
    driver.setJournal(&journal);
    driver.run(killAt + 1, [&](int step) {
        if (step != killAt)
            return;
        const std::string expected = driver.modelLogText();
        const int fd = ::open(QFile::encodeName(dir + QStringLiteral("/expected")).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 ||
            ::write(fd, expected.data(), expected.size()) !=
                static_cast<ssize_t>(expected.size()) ||
            ::fsync(fd) != 0)
            std::abort();
        ::close(fd);
        ::kill(::getpid(), SIGKILL);
    });
    ADD_FAILURE() << "the run ended before step " << killAt;
}

TEST(CrashRecovery, TheJournalHoldsTheModelsChangeLogAtTheLastStep) {
    const int seeds = environmentNumber("LIRKO_CRASH_SEEDS", 3);
    const int latest = environmentNumber("LIRKO_CRASH_STEPS", 150);
    for (int seed = 1; seed <= seeds; ++seed) {
        const int killAt = 5 + static_cast<int>((static_cast<unsigned>(seed) * 2654435761u) %
                                                static_cast<unsigned>(latest));
        SCOPED_TRACE("seed " + std::to_string(seed) + ", killed after step " +
                     std::to_string(killAt));
        QTemporaryDir dir;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("LIRKO_CRASH_DIR", QFile::encodeName(dir.path()).constData(), 1);
            ::setenv("LIRKO_CRASH_SEED", std::to_string(seed).c_str(), 1);
            ::setenv("LIRKO_CRASH_AT", std::to_string(killAt).c_str(), 1);
            ::execl("/proc/self/exe", "reliability_crash_test",
                    "--gtest_filter=CrashChild.RunsUntilItKillsItself",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended otherwise: status " << status;
        QFile expected(dir.filePath(QStringLiteral("expected")));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
        const std::string model = expected.readAll().toStdString();
        const auto recovered =
            snapshot::readJournal(dir.filePath(QStringLiteral("lir.xml.journal")));
        // A log that was empty throughout leaves no journal at all.
        const std::string journal = recovered ? journalLogText(recovered->packet) : std::string();
        EXPECT_EQ(journal, model);
        if (::testing::Test::HasFailure())
            break;
    }
}

} // namespace
} // namespace lirko::test
