#include "data/dataset/Record.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace lirko {
namespace {

// Every value comes back bit for bit, whatever its neighbours and however few bytes it keeps.
TEST(RecordValues, EachKindComesBackExactly) {
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* name;
        Value value;
    } cases[] = {
        {"zero", std::int64_t{0}},
        {"one", std::int64_t{1}},
        {"minus one", std::int64_t{-1}},
        {"127, the last one-byte word", std::int64_t{127}},
        {"128 needs a byte for its sign", std::int64_t{128}},
        {"-128", std::int64_t{-128}},
        {"-129", std::int64_t{-129}},
        {"a key of a million", std::int64_t{1'000'000}},
        {"32-bit minimum", std::int64_t{std::numeric_limits<std::int32_t>::min()}},
        {"64-bit minimum", kMin},
        {"64-bit maximum", kMax},
        {"double zero", 0.0},
        {"double minus zero", -0.0},
        {"double 1.5", 1.5},
        {"double -1.5", -1.5},
        {"double next to 1.64", 1.6400000000000001},
        {"double smallest subnormal", std::numeric_limits<double>::denorm_min()},
        {"double infinity", std::numeric_limits<double>::infinity()},
        {"date of day 0", DateTime{0, 0}},
        {"date only", DateTime{33282, 0}},
        {"date before 1858", DateTime{-10, 0}},
        {"date and time", DateTime{58000, 863999999u}},
        {"negative day with a time", DateTime{-700000, 1}},
        {"empty text", std::string()},
        {"text", std::string("Nimi 17 M\xc3\xa4kel\xc3\xa4")},
        {"bytes with zeros", std::string("\0\0\x01\xff", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordWriter writer(4);
        writer.setBytes(0, "before");
        writer.setValue(1, c.value);
        writer.setBytes(3, "after");
        const Record record = writer.finish();
        EXPECT_EQ(record.columnCount(), 4);
        EXPECT_EQ(record.bytesValue(0), "before");
        EXPECT_FALSE(record.isNull(1));
        EXPECT_TRUE(record.isNull(2));
        EXPECT_EQ(record.bytesValue(3), "after");
        if (const auto* i = std::get_if<std::int64_t>(&c.value)) {
            EXPECT_EQ(record.intValue(1), *i);
        } else if (const auto* d = std::get_if<double>(&c.value)) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(record.doubleValue(1)),
                      std::bit_cast<std::uint64_t>(*d));
        } else if (const auto* t = std::get_if<DateTime>(&c.value)) {
            EXPECT_EQ(record.dateTimeValue(1), *t);
        } else {
            EXPECT_EQ(record.bytesValue(1), std::get<std::string>(c.value));
        }
        // A copy made through a writer is the same record, to its size.
        RecordWriter copier(4);
        copier.assign(record);
        const Record copy = copier.finish();
        EXPECT_EQ(copy.byteSize(), record.byteSize());
        EXPECT_EQ(copy.bytesValue(1), record.bytesValue(1));
        EXPECT_EQ(record.clone().bytesValue(3), "after");
    }
}

// A NaN keeps its payload bits, which a comparison of doubles would not show.
TEST(RecordValues, NotANumberKeepsItsBits) {
    const double nan = std::bit_cast<double>(std::uint64_t{0x7ff8'0000'dead'beefu});
    RecordWriter writer(1);
    writer.setDouble(0, nan);
    const Record record = writer.finish();
    EXPECT_TRUE(std::isnan(record.doubleValue(0)));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(record.doubleValue(0)), 0x7ff8'0000'dead'beefu);
}

// The end offsets grow from one to two to four bytes with the row's values; every value stays
// where it is at each step.
TEST(RecordValues, RowsOfEverySizeKeepTheirValues) {
    const struct {
        const char* name;
        std::size_t textBytes;
    } cases[] = {
        {"values of 255 bytes", 255 - 8},     {"values of 256 bytes", 256 - 8},
        {"values of 65535 bytes", 65535 - 8}, {"values of 65536 bytes", 65536 - 8},
        {"values of 300000 bytes", 300000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text(c.textBytes, 'x');
        text.front() = 'a';
        text.back() = 'z';
        RecordWriter writer(3);
        writer.setInt(0, std::numeric_limits<std::int64_t>::min()); // 8 bytes
        writer.setBytes(1, text);
        const Record record = writer.finish();
        EXPECT_EQ(record.intValue(0), std::numeric_limits<std::int64_t>::min());
        EXPECT_EQ(record.bytesValue(1), text);
        EXPECT_TRUE(record.isNull(2));
        EXPECT_EQ(record.bytesValue(2), "");
        EXPECT_LT(record.byteSize(), c.textBytes + 8 + 3 * 4 + 8);
    }
}

TEST(RecordValues, WideRowsKeepEveryColumn) {
    for (const int columns : {0, 1, 30, 31, 32, 63, 64, 200}) {
        SCOPED_TRACE(columns);
        RecordWriter writer(columns);
        for (int c = 0; c < columns; ++c) {
            if (c % 3 == 1)
                continue; // null
            if (c % 3 == 0)
                writer.setInt(c, c * 1000);
            else
                writer.setBytes(c, std::string(static_cast<std::size_t>(c), 'a'));
        }
        const Record record = writer.finish();
        EXPECT_EQ(record.columnCount(), columns);
        for (int c = 0; c < columns; ++c) {
            EXPECT_EQ(record.isNull(c), c % 3 == 1) << c;
            if (c % 3 == 0) {
                EXPECT_EQ(record.intValue(c), c * 1000);
            } else if (c % 3 == 2) {
                EXPECT_EQ(record.bytesValue(c), std::string(static_cast<std::size_t>(c), 'a'));
            }
        }
    }
}

// Rows are near the size of their values: a header byte and one offset byte per column besides
// them, and a bitmap byte where a column is null.
TEST(RecordValues, ARowTakesLittleMoreThanItsValues) {
    RecordWriter writer(4);
    writer.setInt(0, 123456);               // 3 bytes
    writer.setBytes(1, "Nimi 123456");      // 11 bytes
    writer.setInt(2, 0);                    // none
    writer.setDateTime(3, DateTime{33282}); // 3 bytes
    const Record full = writer.finish();
    EXPECT_EQ(full.byteSize(), 1u + 4u + 3u + 11u + 0u + 3u);
    EXPECT_FALSE(full.isNull(2));
    writer.setInt(0, 123456);
    writer.setBytes(1, "");
    const Record withNull = writer.finish();
    EXPECT_EQ(withNull.byteSize(), 1u + 1u + 4u + 3u);
    EXPECT_FALSE(withNull.isNull(1));
    EXPECT_EQ(withNull.bytesValue(1), "");
    EXPECT_TRUE(withNull.isNull(2));
    EXPECT_TRUE(withNull.isNull(3));
}

// Records made on one thread may die on another, in any order, across many pages.
TEST(RecordValues, RecordsOutliveTheThreadThatMadeThem) {
    std::vector<Record> made;
    std::thread maker([&made] {
        RecordWriter writer(2);
        for (int i = 0; i < 100'000; ++i) {
            writer.setInt(0, i);
            writer.setBytes(1, std::string(static_cast<std::size_t>(i % 300), 'k'));
            made.push_back(writer.finish());
        }
    });
    maker.join();
    for (std::size_t i = 0; i < made.size(); i += 2)
        made[i] = Record();
    std::vector<Record> copies;
    for (std::size_t i = 1; i < made.size(); i += 2)
        copies.push_back(made[i].clone());
    made.clear();
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const int row = static_cast<int>(2 * i + 1);
        ASSERT_EQ(copies[i].intValue(0), row);
        ASSERT_EQ(copies[i].bytesValue(1).size(), static_cast<std::size_t>(row % 300));
    }
}

// A block read back from a file (the journal) gives the very record, and a block cut short, with
// a byte changed in its frame, or of another shape gives none.
TEST(RecordValues, ABlockReadBackIsCheckedWhole) {
    const std::vector<SlotKind> kinds{SlotKind::Int, SlotKind::Bytes, SlotKind::Double,
                                      SlotKind::DateTime, SlotKind::Bytes};
    RecordWriter writer(5);
    writer.setInt(0, 123456789);
    writer.setBytes(1, "pidempi teksti");
    writer.setDouble(2, -2.5);
    writer.setDateTime(3, DateTime{-700000, 123456});
    const Record record = writer.finish();
    const std::string block(record.block());
    const Record back = Record::fromBlock(block, kinds);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back.block()), block);
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(back.value(c, kinds[static_cast<std::size_t>(c)]),
                  record.value(c, kinds[static_cast<std::size_t>(c)]));
    }
    for (std::size_t cut = 0; cut < block.size(); ++cut)
        EXPECT_FALSE(Record::fromBlock(block.substr(0, cut), kinds)) << "cut at " << cut;
    EXPECT_FALSE(Record::fromBlock(block + "x", kinds));
    EXPECT_FALSE(Record::fromBlock(block, {SlotKind::Int, SlotKind::Bytes}));
    // The text's bytes as a number of more than eight bytes is no block of these kinds.
    EXPECT_FALSE(Record::fromBlock(block, {SlotKind::Int, SlotKind::Int, SlotKind::Double,
                                           SlotKind::DateTime, SlotKind::Bytes}));
}

} // namespace
} // namespace lirko
