/*
 * Follows a client dataset through opening, refreshing, saving, closing and destruction, and
 * checks what is kept, dropped or reported at each step. Rows come from an in-memory provider or
 * packet file, whose recorded requests and writes show what the dataset asked for. The provider
 * tests build their own dataset, while the FileBacked tests start with one already loaded from a
 * file. Several tests leave an edit pending on purpose, because refresh and save post it but close
 * and destruction drop it.
 */
#include "TestDoubles.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

using test::MemoryPacketFile;
using test::MemoryProvider;
using test::ProviderFixture;
using Request = MemoryProvider::Request;

// Returns the text "no error" when nothing is thrown, so a missing exception shows up as a
// mismatch in the caller's comparison. Exceptions not derived from Exception pass through.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& error) {
        return error.message().toStdString();
    }
    return "no error";
}

TEST(Lifecycle, OpenAndCloseSendTheProviderItsRequests) {
    ProviderFixture fixture(2);
    auto& set = *fixture.dataSet;
    set.open();
    EXPECT_EQ(set.state(), DataSetState::dsBrowse);
    EXPECT_EQ(set.recordCount(), 2);
    set.edit();
    set.field(1).setText(QStringLiteral("dropped"));
    set.close();
    EXPECT_EQ(set.state(), DataSetState::dsInactive);
    EXPECT_EQ(set.changeCount(), 0);
    EXPECT_EQ(set.recordCount(), 0);
    EXPECT_EQ(set.fieldCount(), 0);
    // Opening sends the first request and closing the second. The abandoned edit adds none, as it
    // was never posted.
    EXPECT_EQ(fixture.provider.requests,
              (std::vector<Request>{{-1, false, true}, {0, true, false}}));
    // Opening again shows the provider's own text, which proves that the dropped edit did not
    // reach it.
    set.open();
    EXPECT_EQ(set.field(1).displayText(), QStringLiteral("row1"));
}

// Unlike close(), which sends a second request, destruction must leave the provider alone.
TEST(Lifecycle, DestroyingSendsNoResetRequest) {
    ProviderFixture fixture(2);
    fixture.dataSet->open();
    fixture.dataSet.reset();
    EXPECT_EQ(fixture.provider.requests, (std::vector<Request>{{-1, false, true}}));
}

// A provider name is set but no lookup to resolve it, so open() has no source of rows and must
// fail before the dataset becomes active.
TEST(Lifecycle, MissingProviderLeavesTheDataSetClosed) {
    ClientDataSet set(QStringLiteral("ClientDataSetLir"));
    set.setProviderName(QStringLiteral("DataSetProviderLir"));
    EXPECT_EQ(messageOf([&] { set.open(); }),
              "ClientDataSetLir: Missing data provider or data packet");
    EXPECT_FALSE(set.active());
}

TEST(Lifecycle, ProviderFailureLeavesTheDataSetClosed) {
    struct FailingProvider : MemoryProvider {
        DataPacket getRecords(int, bool, bool) override {
            throw EDatabaseError(QStringLiteral("Table unknown"));
        }
    } provider;
    ClientDataSet set(QStringLiteral("ClientDataSetLir"));
    // The lookup ignores the name it is given. The provider is declared before the dataset and so
    // outlives it. Its message arrives unchanged, without the dataset's name in front.
    set.setProviderLookup([&](const QString&) -> DataProvider* { return &provider; });
    EXPECT_EQ(messageOf([&] { set.open(); }), "Table unknown");
    EXPECT_FALSE(set.active());
}

// refresh() first posts the pending edit and then refuses because of the change this creates. The
// edit therefore survives as a logged change, the position stays, and no request beyond the
// opening one is sent.
TEST(Lifecycle, RefreshIsRefusedAfterPostingAPendingChange) {
    ProviderFixture fixture(3);
    auto& set = *fixture.dataSet;
    set.open();
    set.next();
    set.edit();
    set.field(1).setText(QStringLiteral("kept"));
    EXPECT_EQ(messageOf([&] { set.refresh(); }),
              "ClientDataSetLir: Must apply updates before refreshing data");
    EXPECT_EQ(set.state(), DataSetState::dsBrowse);
    EXPECT_EQ(set.changeCount(), 1);
    EXPECT_EQ(set.field(1).displayText(), QStringLiteral("kept"));
    EXPECT_EQ(set.recNo(), 2);
    EXPECT_EQ(fixture.provider.requests.size(), 1u);
}

TEST(Lifecycle, RefreshReadsAgainAndKeepsThePosition) {
    ProviderFixture fixture(3);
    auto& set = *fixture.dataSet;
    set.open();
    set.next();
    fixture.provider.table[1][1] = std::string("from database");
    set.refresh();
    EXPECT_EQ(set.recNo(), 2);
    EXPECT_EQ(set.field(1).displayText(), QStringLiteral("from database"));
    EXPECT_EQ(fixture.provider.requests.back(), (Request{-1, true, false}));
    // Fewer rows than the position: the last row is current.
    set.last();
    // The position was 3 and two rows remain, so it is pulled back to 2. With no rows at all it
    // becomes 0, and bof and eof hold together.
    fixture.provider.table.pop_back();
    set.refresh();
    EXPECT_EQ(set.recNo(), 2);
    EXPECT_EQ(set.recordCount(), 2);
    fixture.provider.table.clear();
    set.refresh();
    EXPECT_EQ(set.recNo(), 0);
    EXPECT_TRUE(set.bof() && set.eof());
}

TEST(Lifecycle, RefreshKeepsEverythingWhenTheResultHasOtherFields) {
    ProviderFixture fixture(3);
    auto& set = *fixture.dataSet;
    set.open();
    set.next();
    // A copy, so that the comparison after the failed refresh has the definitions from before it.
    const std::vector<FieldDef> held = set.fieldDefs();
    fixture.provider.fields[1].size = 20;
    fixture.provider.table[1][1] = std::string("other layout");
    EXPECT_EQ(messageOf([&] { set.refresh(); }),
              "ClientDataSetLir: Cannot refresh: the query's result has other fields than the "
              "cached rows");
    EXPECT_EQ(set.fieldDefs(), held);
    EXPECT_EQ(set.recordCount(), 3);
    EXPECT_EQ(set.recNo(), 2);
    EXPECT_NE(set.field(1).displayText(), QStringLiteral("other layout"));
}

// An .xml extension turns a binary request into XML, in upper or lower case, but no extension
// turns XML into binary: lir.cds asked for as XML stays XML. The extension belongs to the last
// path part, so dir.xml\lir has none.
TEST(Lifecycle, SaveChoosesXmlForAnXmlExtension) {
    struct Case {
        const char* fileName;
        DataPacketFormat asked;
        DataPacketFormat written;
    };
    const Case cases[] = {
        {"lir.xml", DataPacketFormat::Binary, DataPacketFormat::Xml},
        {"LIR.XmL", DataPacketFormat::Binary, DataPacketFormat::Xml},
        {"c:lir.xml", DataPacketFormat::Binary, DataPacketFormat::Xml},
        {"dir.v2\\lir.xml", DataPacketFormat::Binary, DataPacketFormat::Xml},
        {"lir.xmlx", DataPacketFormat::Binary, DataPacketFormat::Binary},
        {"lir.xml.bak", DataPacketFormat::Binary, DataPacketFormat::Binary},
        {"dir.xml\\lir", DataPacketFormat::Binary, DataPacketFormat::Binary},
        {"dir.xml/lir", DataPacketFormat::Binary, DataPacketFormat::Binary},
        {"lir", DataPacketFormat::Binary, DataPacketFormat::Binary},
        {"lir.cds", DataPacketFormat::Xml, DataPacketFormat::Xml},
    };
    ProviderFixture fixture(1);
    MemoryPacketFile file;
    fixture.dataSet->setPacketFile(&file);
    fixture.dataSet->open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        fixture.dataSet->saveToFile(QString::fromLatin1(c.fileName), c.asked);
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(file.writes.empty());
        EXPECT_EQ(file.writes.back().format, c.written);
        EXPECT_EQ(file.writes.back().fileName, QString::fromLatin1(c.fileName));
    }
}

TEST(Lifecycle, SaveOfAClosedDataSetDoesNothingAndSavePostsFirst) {
    ProviderFixture fixture(1);
    MemoryPacketFile file;
    auto& set = *fixture.dataSet;
    set.setPacketFile(&file);
    set.saveToFile(QStringLiteral("lir.xml"), DataPacketFormat::Xml);
    EXPECT_TRUE(file.writes.empty());
    set.open();
    set.append();
    set.field(0).setText(QStringLiteral("2"));
    set.saveToFile(QStringLiteral("lir.xml"), DataPacketFormat::Xml);
    ASSERT_EQ(file.writes.size(), 1u);
    EXPECT_EQ(file.writes[0].rows, 2);
    EXPECT_EQ(file.writes[0].changes, 1);
}

class FileBacked : public ::testing::Test {
protected:
    // Declared before the dataset, because members are destroyed in reverse order and the dataset
    // may still write to this file while it is destroyed.
    MemoryPacketFile file;
    std::unique_ptr<ClientDataSet> set = std::make_unique<ClientDataSet>("ClientDataSetXML");

    void SetUp() override {
        file.table = {test::person(1, "a"), test::person(2, "b")};
        set->setFileName(QStringLiteral("lir.xml"));
        set->setPacketFile(&file);
        set->loadFromFile(QStringLiteral("lir.xml"));
    }
};

TEST_F(FileBacked, UnchangedDataIsNotWrittenBack) {
    set->next();
    set->close();
    EXPECT_TRUE(file.writes.empty());
}

TEST_F(FileBacked, ChangedDataIsWrittenBackAsXmlWhenDestroyed) {
    set->edit();
    set->field(1).setText(QStringLiteral("changed"));
    // Moving on posts the first edit. The second is still pending at destruction and is dropped,
    // which is why one change is written and not two.
    set->next();
    set->edit();
    set->field(1).setText(QStringLiteral("dropped"));
    set.reset();
    ASSERT_EQ(file.writes.size(), 1u);
    EXPECT_EQ(file.writes[0].fileName, QStringLiteral("lir.xml"));
    EXPECT_EQ(file.writes[0].format, DataPacketFormat::Xml);
    EXPECT_EQ(file.writes[0].changes, 1);
}

TEST_F(FileBacked, FailedWriteBackOnDestructionDoesNotThrow) {
    // The deletion gives the dataset something to write. Without it no write would be tried and
    // the test would pass for nothing.
    set->deleteRecord();
    file.failWrites = true;
    EXPECT_NO_THROW(set.reset());
}

TEST_F(FileBacked, FailedWriteBackOnCloseIsReportedAfterClosing) {
    set->deleteRecord();
    file.failWrites = true;
    // The error reaches the caller, but only once the dataset is closed, so a failed write does
    // not leave it half open.
    EXPECT_THROW(set->close(), EFCreateError);
    EXPECT_FALSE(set->active());
}

// The fixture has already opened a good packet, so this also shows that a failed load does not
// leave the earlier rows open.
TEST_F(FileBacked, PacketWithoutFieldsIsNotOpened) {
    file.fields.clear();
    EXPECT_EQ(messageOf([&] { set->loadFromFile(QStringLiteral("empty.xml")); }),
              "ClientDataSetXML: Missing data provider or data packet");
    EXPECT_FALSE(set->active());
}

// The log is ordered by the number at the end of each RowChange and not by list: the deletion has
// 3 and the modification 5, so the deletion comes first. Loaded changes count in changeCount() but
// do not make dataChanged() true. Editing the row already marked as modified adds no entry, so the
// appended row brings the count from 2 to 3.
TEST_F(FileBacked, LoadedPacketKeepsItsChangeLog) {
    DataPacket packet;
    packet.fields = test::personFields();
    packet.rows.push_back(Row{test::makeRecord(test::person(1, "new")), nullptr});
    packet.rows[0].change = std::make_unique<RowChange>(RowChange{
        RowStatus::Modified, test::makeRecord(test::person(1, "old")), {false, true, false}, 5});
    packet.deleted.push_back(
        Row{Record(), std::make_unique<RowChange>(RowChange{
                          RowStatus::Deleted, test::makeRecord(test::person(2, "gone")), {}, 3})});
    set->openPacket(std::move(packet));
    EXPECT_EQ(set->changeCount(), 2);
    EXPECT_FALSE(set->dataChanged());
    const auto log = set->changeLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]->change->status, RowStatus::Deleted);
    set->edit();
    set->field(1).setText(QStringLiteral("again"));
    set->post();
    set->append();
    set->field(0).setText(QStringLiteral("3"));
    set->post();
    // A new entry comes after the loaded ones.
    EXPECT_EQ(set->changeLog().back()->change->status, RowStatus::Inserted);
    EXPECT_EQ(set->changeCount(), 3);
}

} // namespace
} // namespace lirko
