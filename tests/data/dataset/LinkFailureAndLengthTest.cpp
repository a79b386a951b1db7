// A link that fails while it is told of a change, and values too long for a record's 32-bit
// lengths: what the others hear, and what is refused, with which name.
#include "TestDoubles.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

namespace lirko {
namespace {

using test::ProviderFixture;
using test::RecordingLink;

// Throws from one kind of notification, after writing it down like any other link.
class FailingLink : public RecordingLink {
public:
    QString failOn;

    void dataSetScrolled(int distance) override {
        RecordingLink::dataSetScrolled(distance);
        failIf(QStringLiteral("scrolled"));
    }
    void recordChanged(Field* field) override {
        RecordingLink::recordChanged(field);
        failIf(QStringLiteral("record"));
    }
    void updateData() override {
        RecordingLink::updateData();
        failIf(QStringLiteral("updateData"));
    }

private:
    void failIf(const QString& event) {
        if (event == failOn)
            throw EDatabaseError(QStringLiteral("link failed on ") + event);
    }
};

TEST(DataLinkFailure, EveryLinkHearsTheChangeAndTheFirstErrorGoesOn) {
    const struct {
        const char* name;
        const char* failOn;
        std::function<void(ClientDataSet&)> action;
        QStringList events; // what every other link hears
        DataSetState stateAfter;
    } cases[] = {
        {"a move",
         "scrolled",
         [](ClientDataSet& s) { s.next(); },
         {"scrolled 1"},
         DataSetState::dsBrowse},
        {"a value set",
         "record",
         [](ClientDataSet& s) {
             s.edit();
             s.field(1).setText(QStringLiteral("x"));
         },
         {"editing", "record NIMI"},
         DataSetState::dsEdit},
        // The controls' input is written before a post; a control that refuses stops the post,
        // but every other control has written its input.
        {"a post",
         "updateData",
         [](ClientDataSet& s) {
             s.edit();
             s.post();
         },
         {"editing", "updateData"},
         DataSetState::dsEdit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProviderFixture fixture(3);
        ClientDataSet& set = *fixture.dataSet;
        // Two data sources, the failing link first on the first.
        DataSource first(QStringLiteral("First"));
        DataSource second(QStringLiteral("Second"));
        first.setDataSet(&set);
        second.setDataSet(&set);
        FailingLink failing;
        RecordingLink afterIt;
        RecordingLink onSecond;
        failing.setDataSource(&first);
        afterIt.setDataSource(&first);
        onSecond.setDataSource(&second);
        set.open();
        for (RecordingLink* link : {static_cast<RecordingLink*>(&failing), &afterIt, &onSecond})
            link->events.clear();
        failing.failOn = QString::fromLatin1(c.failOn);

        try {
            c.action(set);
            ADD_FAILURE() << "the link's error did not go on";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("link failed on ") + c.failOn);
        }
        EXPECT_EQ(failing.events, c.events);
        EXPECT_EQ(afterIt.events, c.events);
        EXPECT_EQ(onSecond.events, c.events);
        EXPECT_EQ(set.state(), c.stateAfter);
    }
}

TEST(RecordLength, ValuesAndRowsOf4GiBOrMoreAreRefusedWithTheFieldsName) {
    constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;
    const struct {
        const char* name;
        std::uint64_t rowBytes;
        std::uint64_t valueBytes;
        const char* message; // empty: taken
    } cases[] = {
        {"an empty row", 0, 0, ""},
        {"the largest row", 100, k4GiB - 1 - 100, ""},
        {"one byte more", 100, k4GiB - 100, "Field 'KUVA': the row's values would reach 4 GiB"},
        {"a value just below 4 GiB alone", 0, k4GiB - 1, ""},
        {"a value of 4 GiB", 0, k4GiB, "Field 'KUVA' cannot hold a value of 4 GiB or more"},
        {"a value far beyond", 0, k4GiB * 3, "Field 'KUVA' cannot hold a value of 4 GiB or more"},
        {"a row that is full already", k4GiB - 1, 1,
         "Field 'KUVA': the row's values would reach 4 GiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            checkRecordSpace(c.rowBytes, c.valueBytes, QStringLiteral("KUVA"));
            EXPECT_STREQ(c.message, "") << "taken";
        } catch (const EDatabaseError& error) {
            EXPECT_NE(std::string(c.message), "");
            EXPECT_TRUE(error.message().startsWith(QString::fromLatin1(c.message)))
                << error.message().toStdString();
        }
    }
}

// Four GiB of address space that reads as zeros and takes no memory: a value that large can be
// handed to the writer without being made.
class Reserved {
public:
    explicit Reserved(std::size_t size) : size_(size) {
        void* at =
            mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        data_ = at == MAP_FAILED ? nullptr : static_cast<const char*>(at);
    }
    ~Reserved() {
        if (data_)
            munmap(const_cast<char*>(data_), size_);
    }
    Reserved(const Reserved&) = delete;
    Reserved& operator=(const Reserved&) = delete;
    std::string_view view(std::size_t length) const { return {data_, length}; }
    bool ok() const { return data_ != nullptr; }

private:
    std::size_t size_;
    const char* data_ = nullptr;
};

TEST(RecordLength, TheWriterRefusesBeforeCopyingAndStaysUsable) {
    constexpr std::size_t k4GiB = std::size_t{1} << 32;
    const Reserved space(k4GiB);
    if (!space.ok())
        GTEST_SKIP() << "no address space for 4 GiB";
    RecordWriter writer(3);
    writer.setFieldNames({QStringLiteral("ID"), QStringLiteral("NIMI"), QStringLiteral("KUVA")});
    writer.setInt(0, 7);
    writer.setBytes(1, "abc");
    const struct {
        const char* name;
        std::size_t length;
        const char* message;
    } cases[] = {
        {"a value of 4 GiB", k4GiB, "Field 'KUVA' cannot hold a value of 4 GiB or more"},
        {"a value that fills the row past its end", k4GiB - writer.fixedBytes() - 3,
         "Field 'KUVA': the row's values would reach 4 GiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            writer.setBytes(2, space.view(c.length));
            ADD_FAILURE() << "taken";
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(error.message().startsWith(QString::fromLatin1(c.message)))
                << error.message().toStdString();
        }
    }
    // Without names the column is named by its number.
    RecordWriter unnamed(2);
    try {
        unnamed.setBytes(1, space.view(k4GiB));
        ADD_FAILURE() << "taken without names";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Field '#2'")))
            << error.message().toStdString();
    }

    // Nothing of the refused values was kept.
    writer.setBytes(2, "de");
    const Record record = writer.finish();
    EXPECT_EQ(record.intValue(0), 7);
    EXPECT_EQ(record.bytesValue(1), "abc");
    EXPECT_EQ(record.bytesValue(2), "de");
}

} // namespace
} // namespace lirko
