// The cached result set driven by long seeded sequences of what a user can do, beside a plain
// model of the rows, the change log, the undo steps, the view and the current row. After every
// step the dataset must show what the model says: the rows, the rows shown (filtered and
// sorted), the current row, the change log; after an apply the database holds exactly the
// model's rows, and an apply that fails changes nothing (ActionDriver.h, ActionModel.h).
//
// LIRKO_MODEL_SEED and LIRKO_MODEL_STEPS choose another run (docs/reliability.md).
#include "ActionDriver.h"
#include "support/TestDatabase.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace lirko::test {
namespace {

unsigned seedFromEnvironment(unsigned fallback) {
    const char* text = std::getenv("LIRKO_MODEL_SEED");
    if (text == nullptr)
        return fallback;
    if (std::string(text) == "random")
        return std::random_device{}();
    return static_cast<unsigned>(std::stoul(text));
}

int stepsFromEnvironment(int fallback) {
    const char* text = std::getenv("LIRKO_MODEL_STEPS");
    return text == nullptr ? fallback : std::stoi(text);
}

TEST(ActionModel, TheDataSetDoesWhatTheModelSays) {
    const unsigned seeds[] = {1, 2, 3, 4};
    const bool chosen = std::getenv("LIRKO_MODEL_SEED") != nullptr;
    for (unsigned fallback : seeds) {
        const unsigned seed = seedFromEnvironment(fallback);
        SCOPED_TRACE("seed " + std::to_string(seed));
        if (chosen)
            std::printf("seed %u, %d steps\n", seed, stepsFromEnvironment(400));
        TestDatabase database(actionTableSql());
        ActionDriver(seed, database).run(stepsFromEnvironment(400));
        if (chosen || ::testing::Test::HasFailure())
            break;
    }
}

} // namespace
} // namespace lirko::test
