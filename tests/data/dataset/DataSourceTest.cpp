/*
 * Checks the notifications that run from a ClientDataSet through a DataSource to its links, and
 * the way back from a link to the dataset. A RecordingLink turns the calls it gets into short
 * texts, which the tests compare as a list, so the order of the calls counts as well as their
 * number. Further tests take links, sources or datasets away in different orders, one of them in
 * the middle of a notification.
 */
#include "TestDoubles.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

using test::ProviderFixture;
using test::RecordingLink;

class DataSourceLinks : public ::testing::Test {
protected:
    ProviderFixture fixture{3};
    ClientDataSet& set = *fixture.dataSet;
    DataSource source{QStringLiteral("DataSourceLir")};
    RecordingLink link;

    // Attached while the dataset is still closed, so the list of events is empty when a test
    // begins.
    void SetUp() override {
        source.setDataSet(&set);
        link.setDataSource(&source);
    }

    QStringList take() {
        QStringList events = link.events;
        link.events.clear();
        return events;
    }
};

TEST_F(DataSourceLinks, MainOperationsNotifyTheLinks) {
    struct Case {
        const char* name;
        std::function<void(ClientDataSet&)> action;
        QStringList events;
    };
    // The cases are one sequence on a single dataset, so their order matters. With three rows,
    // last goes from the second to the third (scrolled 1) and first goes back by two. The post and
    // the delete leave changes behind, and apply has to clear them before refresh, which is
    // refused while changes are pending.
    const Case cases[] = {
        {"open", [](ClientDataSet& s) { s.open(); }, {"active"}},
        {"next", [](ClientDataSet& s) { s.next(); }, {"scrolled 1"}},
        {"last", [](ClientDataSet& s) { s.last(); }, {"scrolled 1"}},
        {"next at the end", [](ClientDataSet& s) { s.next(); }, {}},
        {"first", [](ClientDataSet& s) { s.first(); }, {"scrolled -2"}},
        {"edit", [](ClientDataSet& s) { s.edit(); }, {"editing"}},
        {"set text",
         [](ClientDataSet& s) { s.field(1).setText(QStringLiteral("x")); },
         {"record NIMI"}},
        {"post", [](ClientDataSet& s) { s.post(); }, {"updateData", "editing", "changed"}},
        {"insert", [](ClientDataSet& s) { s.insert(); }, {"editing", "changed"}},
        {"move posts or cancels",
         [](ClientDataSet& s) { s.next(); },
         {"updateData", "editing", "changed", "scrolled 1"}},
        {"delete", [](ClientDataSet& s) { s.deleteRecord(); }, {"changed"}},
        {"apply", [](ClientDataSet& s) { s.applyUpdates(0); }, {"changed"}},
        {"refresh", [](ClientDataSet& s) { s.refresh(); }, {"changed"}},
        {"close", [](ClientDataSet& s) { s.close(); }, {"active"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.action(set);
        EXPECT_EQ(take(), c.events);
    }
}

TEST_F(DataSourceLinks, AutoEditStartsAnEditOnlyFromBrowse) {
    set.open();
    EXPECT_TRUE(link.edit());
    EXPECT_EQ(set.state(), DataSetState::dsEdit);
    set.cancel();
    set.insert();
    // An insert counts as editing already: edit() answers true and the state stays dsInsert.
    EXPECT_TRUE(link.edit());
    EXPECT_EQ(set.state(), DataSetState::dsInsert);
    set.cancel();
    source.setAutoEdit(false);
    EXPECT_FALSE(link.edit());
    EXPECT_EQ(set.state(), DataSetState::dsBrowse);
}

TEST_F(DataSourceLinks, ControlInputIsWrittenBeforeAMovePostsTheRow) {
    struct EditLink : DataLink {
        QString typed;
        void updateData() override {
            if (!typed.isEmpty())
                dataSet()->fieldByName(QStringLiteral("NIMI")).setText(typed);
            typed.clear();
        }
    } edit;
    edit.setDataSource(&source);
    set.open();
    set.edit();
    edit.typed = QStringLiteral("typed");
    // The order inside next() is what counts: updateData() writes the typed text first, which
    // marks the row as changed, so the move then posts it. An edit without a change would leave
    // changeCount() at 0.
    set.next();
    EXPECT_EQ(set.changeCount(), 1);
    EXPECT_EQ(set.rowAt(0).current.bytesValue(1), "typed");
}

TEST_F(DataSourceLinks, ALinkMayLeaveDuringANotification) {
    struct LeavingLink : RecordingLink {
        std::unique_ptr<RecordingLink>* other = nullptr;
        void dataSetScrolled(int distance) override {
            RecordingLink::dataSetScrolled(distance);
            other->reset();         // another link goes away
            setDataSource(nullptr); // and this one detaches
        }
    };
    set.open();
    LeavingLink leaving;
    auto other = std::make_unique<RecordingLink>();
    leaving.other = &other;
    leaving.setDataSource(&source);
    other->setDataSource(&source);
    take();
    set.next();
    // The fixture's link hears the move exactly once, though the two other links leave while it is
    // being sent out.
    EXPECT_EQ(take(), QStringList{"scrolled 1"});
    EXPECT_EQ(leaving.dataSource(), nullptr);
    EXPECT_EQ(source.links().size(), 1u);
    set.next();
    EXPECT_EQ(take(), QStringList{"scrolled 1"});
}

TEST_F(DataSourceLinks, DataSourceDestroyedBeforeItsLinks) {
    set.open();
    auto own = std::make_unique<DataSource>(QStringLiteral("Other"));
    own->setDataSet(&set);
    RecordingLink bound;
    bound.setDataSource(own.get());
    own.reset();
    EXPECT_EQ(bound.dataSource(), nullptr);
    // One event for joining an open dataset, one for losing it as the source goes.
    EXPECT_EQ(bound.events, (QStringList{"active", "active"}));
    set.next(); // reaches nobody freed
}

TEST(DataSourceLifetime, DataSetDestroyedBeforeItsDataSource) {
    // On the heap so that the dataset can be destroyed while the source and the link still exist.
    auto fixture = std::make_unique<ProviderFixture>(2);
    DataSource source(QStringLiteral("DataSourceLir"));
    RecordingLink link;
    source.setDataSet(fixture->dataSet.get());
    link.setDataSource(&source);
    fixture->dataSet->open();
    fixture.reset();
    EXPECT_EQ(source.dataSet(), nullptr);
    EXPECT_FALSE(link.active());
    EXPECT_FALSE(link.edit());
    EXPECT_EQ(link.events.last(), QStringLiteral("active"));
}

TEST(DataSourceLifetime, DefaultNotificationsReachRecordChanged) {
    struct RowLink : DataLink {
        int rowChanges = 0;
        void recordChanged(Field* field) override {
            if (!field)
                ++rowChanges;
        }
    } link;
    ProviderFixture fixture(2);
    DataSource source(QStringLiteral("DataSourceLir"));
    source.setDataSet(fixture.dataSet.get());
    link.setDataSource(&source);
    fixture.dataSet->open();
    fixture.dataSet->next();
    fixture.dataSet->deleteRecord();
    // The move and the delete count one each, both arriving with a null field because no single
    // field is meant; opening adds none.
    EXPECT_EQ(link.rowChanges, 2);
}

} // namespace
} // namespace lirko
