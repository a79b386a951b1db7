// A BLOB value is read whole and exact, however its writer cut it into segments, and a query's
// MaxBlobSize still cuts it at its limit.
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"
#include "support/ConnectionSetup.h"
#include "support/TestDatabase.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lirko {
namespace {

// Since 7 is odd, i * 7 runs through all 256 byte values before it repeats; adding i / 256 shifts
// each following block by one, so byte 0 is 0 and byte 256 is 1. Blocks that are lost, doubled or
// swapped within 65536 bytes therefore show up as a difference.
std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

struct BlobCase {
    const char* name;
    std::size_t size;
    std::size_t segment;
    bool stream;
};

// The sizes lie on both sides of one read of 32768 bytes. 7001 bytes in segments of 7 leave a last
// segment of a single byte.
const BlobCase kCases[] = {
    {"empty", 0, 1, false},
    {"one byte", 1, 1, false},
    {"exactly one read", 32768, 32768, false},
    {"one byte over one read", 32769, 32769, false},
    {"one segment longer than a read", 65535, 65535, false},
    {"many short segments", 7001, 7, false},
    {"segments across reads", 200000, 50000, false},
    {"stream", 100000, 4096, true},
    {"stream of one byte", 1, 1, true},
};

class BlobReadTest : public ::testing::Test {
protected:
    BlobReadTest() : database({"create table T (ID integer not null primary key, V blob)"}) {
        // IDs count from 1 in table order, so the value of kCases[i] is found under ID i + 1.
        int id = 0;
        for (const BlobCase& c : kCases)
            database.insertBlob("insert into T values (" + std::to_string(++id) + ", ?)",
                                pattern(c.size), c.segment, c.stream);
    }

    // The values of V in the order of ID, through the program's connection and a query reading
    // at most maxBlobSize kilobytes of each (-1: all).
    std::vector<std::string> read(int maxBlobSize) {
        // Declared before the query that points to it, so it is destroyed after it.
        SQLConnection connection;
        test::applyProgramSettings(connection, database.path());
        SQLQuery query;
        query.setConnection(&connection);
        query.maxBlobSize = maxBlobSize;
        query.setText(QStringLiteral("select V from T order by ID"));
        query.open();
        std::vector<std::string> values;
        RecordWriter writer(1);
        while (!query.eof()) {
            query.readCurrent(writer);
            const Value value = writer.finish().value(0, slotKind(query.fields()[0].type));
            // A null gets a visible mark, or it would pass for the empty BLOB of the first case.
            values.push_back(isNull(value) ? "<null>" : std::get<std::string>(value));
            query.next();
        }
        return values;
    }

    test::TestDatabase database;
};

TEST_F(BlobReadTest, EveryValueComesWholeHoweverItWasWritten) {
    const std::vector<std::string> values = read(-1);
    // The loop runs over the rows received, so missing rows would go unnoticed without this check.
    ASSERT_EQ(values.size(), std::size(kCases));
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(kCases[i].name);
        const std::string expected = pattern(kCases[i].size);
        EXPECT_EQ(values[i].size(), expected.size());
        // Compared as a bool, so a failure does not print up to 200000 raw bytes.
        EXPECT_TRUE(values[i] == expected);
        EXPECT_TRUE(values[i] ==
                    database.queryBlob("select V from T where ID = " + std::to_string(i + 1)));
    }
}

// One kilobyte is 1024 bytes; shorter values must come back unchanged. With segments of 7 bytes
// the cut falls inside a segment, as 146 of them make 1022.
TEST_F(BlobReadTest, MaxBlobSizeCutsEveryValueAtItsLimit) {
    const std::vector<std::string> values = read(1);
    ASSERT_EQ(values.size(), std::size(kCases));
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(kCases[i].name);
        EXPECT_TRUE(values[i] == pattern(std::min<std::size_t>(kCases[i].size, 1024)));
    }
}

} // namespace
} // namespace lirko
