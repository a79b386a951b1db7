// The driver's table of character sets against the database's own catalogue.
#include "data/firebird/FbCharacterSets.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

// The sets the driver knows are the database's own, with the same bytes per character.
TEST(CharacterSets, TheDriverKnowsTheDatabasesSets) {
    test::TestDatabase db;
    const std::string sets = db.queryText(
        "select list(trim(RDB$CHARACTER_SET_NAME) || ':' || RDB$CHARACTER_SET_ID || ':' || "
        "RDB$BYTES_PER_CHARACTER, ' ') from RDB$CHARACTER_SETS");
    std::string known;
    std::size_t start = 0;
    while (start < sets.size()) {
        std::size_t end = sets.find(' ', start);
        if (end == std::string::npos)
            end = sets.size();
        const std::string entry = sets.substr(start, end - start);
        start = end + 1;
        const auto first = entry.find(':');
        const auto second = entry.find(':', first + 1);
        const int id = std::stoi(entry.substr(first + 1, second - first - 1));
        const auto set = firebird::characterSetById(id);
        SCOPED_TRACE(entry);
        EXPECT_EQ(set->name().toStdString(), entry.substr(0, first));
        EXPECT_EQ(set->maxBytesPerCharacter(), std::stoi(entry.substr(second + 1)));
    }
}

} // namespace
} // namespace lirko
