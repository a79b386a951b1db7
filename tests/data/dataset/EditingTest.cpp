/*
 * Checks how a ClientDataSet moves between browsing, editing and inserting, and what that does to
 * its rows, its cursor and its change count. A table runs eight operations from six starting
 * states, and single tests then look at cursor places, pending values, required fields and error
 * messages. One rule runs through them: when the cursor leaves a pending row, a changed row is
 * posted and an unchanged one is dropped without a trace.
 */
#include "TestDoubles.h"

#include <gtest/gtest.h>

namespace lirko {
namespace {

using test::ProviderFixture;
using test::RecordingLink;
constexpr auto dsInactive = DataSetState::dsInactive;
constexpr auto dsBrowse = DataSetState::dsBrowse;
constexpr auto dsEdit = DataSetState::dsEdit;
constexpr auto dsInsert = DataSetState::dsInsert;

enum class Start { Closed, Browsing, Editing, EditingChanged, Inserting, InsertingChanged };

const char* startName(Start start) {
    switch (start) {
    case Start::Closed:
        return "closed";
    case Start::Browsing:
        return "browse";
    case Start::Editing:
        return "edit";
    case Start::EditingChanged:
        return "edit, changed";
    case Start::Inserting:
        return "insert";
    case Start::InsertingChanged:
        return "insert, changed";
    }
    return "";
}

// Three rows, the second current, then the state to start from.
void prepare(ClientDataSet& set, Start start) {
    if (start == Start::Closed)
        return;
    set.open();
    // Makes the second of three rows current, so there is a row on either side for insert, delete
    // and next.
    set.next();
    if (start == Start::Editing || start == Start::EditingChanged)
        set.edit();
    if (start == Start::EditingChanged)
        set.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("changed"));
    if (start == Start::Inserting || start == Start::InsertingChanged)
        set.insert();
    if (start == Start::InsertingChanged)
        set.fieldByName(QStringLiteral("ID")).setText(QStringLiteral("9"));
}

// The operation is taken as std::string so that == compares the text; with two char pointers it
// would compare addresses. FAIL() returns from the function it stands in, so it ends run() but not
// the test that called it.
void run(ClientDataSet& set, const std::string& op) {
    if (op == "edit")
        set.edit();
    else if (op == "insert")
        set.insert();
    else if (op == "append")
        set.append();
    else if (op == "post")
        set.post();
    else if (op == "cancel")
        set.cancel();
    else if (op == "delete")
        set.deleteRecord();
    else if (op == "next")
        set.next();
    else if (op == "refresh")
        set.refresh();
    else
        FAIL() << "unknown operation " << op;
}

// The records include a pending new row, so an insert into three rows gives 4 before it is posted.
// The changes are those in the change log, where a pending row does not count yet. An empty error
// means that nothing may be thrown.
struct OperationCase {
    Start start;
    const char* op;
    DataSetState state;
    int records;
    int changes;
    const char* error;
};

constexpr const char* kClosed =
    "ClientDataSetLir: Cannot perform this operation on a closed dataset";
constexpr const char* kMustApply = "ClientDataSetLir: Must apply updates before refreshing data";

TEST(Editing, EachOperationFromEachState) {
    // A second insert replaces an untouched new row (4 records, 0 changes) but posts a filled one
    // and adds another (3 + 1 + 1 = 5 records, 1 change). An explicit post keeps even an untouched
    // new row (4 records, 1 change), unlike next, which drops it (3 records, 0 changes). Refresh
    // posts a changed row first and is then refused because of the change this made. Deleting a
    // row that was never posted leaves nothing in the change log.
    const OperationCase cases[] = {
        {Start::Closed, "edit", dsInactive, 0, 0, kClosed},
        {Start::Closed, "insert", dsInactive, 0, 0, kClosed},
        {Start::Closed, "append", dsInactive, 0, 0, kClosed},
        {Start::Closed, "post", dsInactive, 0, 0, kClosed},
        {Start::Closed, "cancel", dsInactive, 0, 0, ""},
        {Start::Closed, "delete", dsInactive, 0, 0, kClosed},
        {Start::Closed, "next", dsInactive, 0, 0, kClosed},
        {Start::Closed, "refresh", dsInactive, 0, 0, kClosed},

        {Start::Browsing, "edit", dsEdit, 3, 0, ""},
        {Start::Browsing, "insert", dsInsert, 4, 0, ""},
        {Start::Browsing, "append", dsInsert, 4, 0, ""},
        {Start::Browsing, "post", dsBrowse, 3, 0, ""},
        {Start::Browsing, "cancel", dsBrowse, 3, 0, ""},
        {Start::Browsing, "delete", dsBrowse, 2, 1, ""},
        {Start::Browsing, "next", dsBrowse, 3, 0, ""},
        {Start::Browsing, "refresh", dsBrowse, 3, 0, ""},

        {Start::Editing, "edit", dsEdit, 3, 0, ""},
        {Start::Editing, "insert", dsInsert, 4, 0, ""},
        {Start::Editing, "append", dsInsert, 4, 0, ""},
        {Start::Editing, "post", dsBrowse, 3, 0, ""},
        {Start::Editing, "cancel", dsBrowse, 3, 0, ""},
        {Start::Editing, "delete", dsBrowse, 2, 1, ""},
        {Start::Editing, "next", dsBrowse, 3, 0, ""},
        {Start::Editing, "refresh", dsBrowse, 3, 0, ""},

        {Start::EditingChanged, "edit", dsEdit, 3, 0, ""},
        {Start::EditingChanged, "insert", dsInsert, 4, 1, ""},
        {Start::EditingChanged, "append", dsInsert, 4, 1, ""},
        {Start::EditingChanged, "post", dsBrowse, 3, 1, ""},
        {Start::EditingChanged, "cancel", dsBrowse, 3, 0, ""},
        {Start::EditingChanged, "delete", dsBrowse, 2, 1, ""},
        {Start::EditingChanged, "next", dsBrowse, 3, 1, ""},
        {Start::EditingChanged, "refresh", dsBrowse, 3, 1, kMustApply},

        {Start::Inserting, "edit", dsInsert, 4, 0, ""},
        {Start::Inserting, "insert", dsInsert, 4, 0, ""},
        {Start::Inserting, "append", dsInsert, 4, 0, ""},
        {Start::Inserting, "post", dsBrowse, 4, 1, ""},
        {Start::Inserting, "cancel", dsBrowse, 3, 0, ""},
        {Start::Inserting, "delete", dsBrowse, 3, 0, ""},
        {Start::Inserting, "next", dsBrowse, 3, 0, ""},
        {Start::Inserting, "refresh", dsBrowse, 3, 0, ""},

        {Start::InsertingChanged, "edit", dsInsert, 4, 0, ""},
        {Start::InsertingChanged, "insert", dsInsert, 5, 1, ""},
        {Start::InsertingChanged, "append", dsInsert, 5, 1, ""},
        {Start::InsertingChanged, "post", dsBrowse, 4, 1, ""},
        {Start::InsertingChanged, "cancel", dsBrowse, 3, 0, ""},
        {Start::InsertingChanged, "delete", dsBrowse, 3, 0, ""},
        {Start::InsertingChanged, "next", dsBrowse, 4, 1, ""},
        {Start::InsertingChanged, "refresh", dsBrowse, 4, 1, kMustApply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(startName(c.start)) + " -> " + c.op);
        ProviderFixture fixture(3);
        auto& set = *fixture.dataSet;
        prepare(set, c.start);
        std::string error;
        try {
            run(set, c.op);
        } catch (const EDatabaseError& e) {
            error = e.message().toStdString();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(set.state(), c.state);
        EXPECT_EQ(set.recordCount(), c.records);
        EXPECT_EQ(set.changeCount(), c.changes);
    }
}

TEST(Editing, EditOnAnEmptyDataSetStartsANewRow) {
    ProviderFixture fixture(0);
    auto& set = *fixture.dataSet;
    set.open();
    // With no row to edit, edit() inserts one, which counts as a record until cancel() removes it.
    set.edit();
    EXPECT_EQ(set.state(), dsInsert);
    EXPECT_EQ(set.recordCount(), 1);
    set.cancel();
    EXPECT_EQ(set.recordCount(), 0);
    EXPECT_TRUE(set.bof());
    EXPECT_TRUE(set.eof());
}

TEST(Editing, InsertGoesBeforeTheCurrentRowAndAppendAfterTheLast) {
    ProviderFixture fixture(3);
    auto& set = *fixture.dataSet;
    set.open();
    set.next();
    set.insert();
    // The new row takes number 2 and pushes the old second row to 3, hence ID 2 at index 2 below;
    // rowAt() counts from 0 and recNo() from 1.
    EXPECT_EQ(set.recNo(), 2);
    set.field(0).setText(QStringLiteral("10"));
    set.post();
    EXPECT_EQ(set.recNo(), 2);
    EXPECT_EQ(set.rowAt(1).current.intValue(0), 10);
    EXPECT_EQ(set.rowAt(2).current.intValue(0), 2);
    set.first();
    set.append();
    EXPECT_EQ(set.recNo(), 5);
    set.field(0).setText(QStringLiteral("11"));
    set.post();
    EXPECT_EQ(set.rowAt(4).current.intValue(0), 11);
    EXPECT_EQ(set.recordCount(), 5);
}

TEST(Editing, CancelledInsertReturnsToTheRowAndFlagsBefore) {
    ProviderFixture fixture(3);
    auto& set = *fixture.dataSet;
    set.open();
    set.last();
    set.insert();
    // The new row stands before the old last row, so the cursor is not at the end. Cancel has to
    // bring back the flag as well as the record number.
    EXPECT_FALSE(set.eof());
    set.cancel();
    EXPECT_EQ(set.recNo(), 3);
    EXPECT_TRUE(set.eof());
    set.first();
    // append() takes the cursor from the first row to the end, so coming back to 1 shows that the
    // earlier place was remembered.
    set.append();
    set.cancel();
    EXPECT_EQ(set.recNo(), 1);
    EXPECT_TRUE(set.bof());
}

TEST(Editing, PendingValuesShowUntilCancelled) {
    ProviderFixture fixture(2);
    auto& set = *fixture.dataSet;
    set.open();
    set.edit();
    auto& name = set.fieldByName(QStringLiteral("NIMI"));
    name.setText(QStringLiteral("new"));
    EXPECT_TRUE(set.modified());
    EXPECT_EQ(name.displayText(), QStringLiteral("new"));
    set.cancel();
    EXPECT_EQ(name.displayText(), QStringLiteral("row1"));
    EXPECT_FALSE(set.modified());
}

TEST(Editing, SettingAFieldNeedsTheEditOrInsertState) {
    ProviderFixture fixture(1);
    auto& set = *fixture.dataSet;
    set.open();
    try {
        set.field(1).setText(QStringLiteral("x"));
        // EXPECT_THROW would check just the type. The try block lets the message be compared as
        // well, and this line reports the case where nothing is thrown.
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("ClientDataSetLir: Dataset not in edit or insert mode"));
    }
}

TEST(Editing, AConversionErrorLeavesTheValue) {
    ProviderFixture fixture(1);
    auto& set = *fixture.dataSet;
    set.open();
    set.edit();
    // A text that cannot be converted is not stored, so the old value stays and the row is not
    // marked as changed.
    EXPECT_THROW(set.field(0).setText(QStringLiteral("abc")), EConvertError);
    EXPECT_EQ(set.field(0).displayText(), QStringLiteral("1"));
    EXPECT_FALSE(set.modified());
}

TEST(Editing, DeleteOnAnEmptyDataSetIsRefused) {
    ProviderFixture fixture(0);
    auto& set = *fixture.dataSet;
    set.open();
    try {
        set.deleteRecord();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(
            error.message(),
            QStringLiteral("ClientDataSetLir: Cannot perform this operation on an empty dataset"));
    }
}

TEST(Editing, DeletingTheLastRowLeavesBothFlagsSet) {
    ProviderFixture fixture(2);
    auto& set = *fixture.dataSet;
    set.open();
    set.last();
    set.deleteRecord();
    // When the last row goes, the cursor falls back to the one before it; with no rows left,
    // recNo() is 0.
    EXPECT_EQ(set.recNo(), 1);
    set.deleteRecord();
    EXPECT_EQ(set.recNo(), 0);
    EXPECT_TRUE(set.bof());
    EXPECT_TRUE(set.eof());
    EXPECT_TRUE(set.isEmpty());
}

TEST(Editing, RequiredFieldStopsThePostAndAsksForFocus) {
    ProviderFixture fixture(1, /*idRequired=*/true);
    auto& set = *fixture.dataSet;
    DataSource source(QStringLiteral("DataSourceLir"));
    source.setDataSet(&set);
    RecordingLink link;
    link.setDataSource(&source);
    set.open();
    set.append();
    // Filling in a name marks the row as changed. An untouched row would be dropped by the move
    // further down instead of being posted, and that check would not throw.
    set.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("no id"));
    link.events.clear();
    try {
        set.post();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Field 'ID' must have a value"));
    }
    // The controls write their input before the required fields are checked, since that input
    // could be the missing value. The post stops there: no editing or changed event follows.
    EXPECT_EQ(link.events, (QStringList{"updateData", "focus ID"}));
    EXPECT_EQ(set.state(), dsInsert);
    EXPECT_EQ(set.changeCount(), 0);
    // A move tries to post as well, and fails the same way.
    EXPECT_THROW(set.first(), EDatabaseError);
    EXPECT_EQ(set.state(), dsInsert);
    set.field(0).setText(QStringLiteral("5"));
    set.post();
    EXPECT_EQ(set.changeCount(), 1);
}

TEST(Editing, FieldsAreFoundWithoutRegardToCase) {
    ProviderFixture fixture(1);
    auto& set = *fixture.dataSet;
    set.open();
    EXPECT_EQ(set.findField(QStringLiteral("nImI")), &set.field(1));
    EXPECT_EQ(set.findField(QStringLiteral("missing")), nullptr);
    try {
        set.fieldByName(QStringLiteral("missing"));
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("ClientDataSetLir: Field 'missing' not found"));
    }
}

TEST(Editing, DuplicateNamesFindTheFirstField) {
    ProviderFixture fixture(1);
    // Done before open(), and with a matching value in the row, so that the dataset has the extra
    // column from the start. NIMI at index 1 and nimi at index 2 differ in case alone.
    fixture.provider.fields.push_back(
        FieldDef{QStringLiteral("nimi"), FieldType::ftString, 5, 0, 0, false, false});
    fixture.provider.table[0].push_back(std::string("second"));
    auto& set = *fixture.dataSet;
    set.open();
    EXPECT_EQ(set.fieldByName(QStringLiteral("NIMI")).index(), 1);
}

} // namespace
} // namespace lirko

namespace lirko {
namespace {

// A value set directly (not from a text) is kept as its column stores it, too.
TEST(Editing, SetValueKeepsWhatTheColumnStores) {
    DataPacket packet;
    packet.fields = {
        FieldDef{QStringLiteral("F"), FieldType::ftFloat, kSingleFloatSize, 0, 0, false, false},
        FieldDef{QStringLiteral("D"), FieldType::ftDate, 0, 0, 0, false, false},
    };
    // One row of NULLs, since edit() on an empty dataset would start an insert instead.
    packet.rows.push_back(Row{test::makeRecord({Value{}, Value{}}), nullptr});
    ClientDataSet set{QStringLiteral("ClientDataSetLir")};
    set.openPacket(std::move(packet));
    set.edit();
    Field& single = set.fieldByName(QStringLiteral("F"));
    single.setValue(0.3);
    // 0.3 becomes the nearest single-precision number, about 0.3000000119 as a double, and the
    // display still shows 0.3.
    EXPECT_EQ(single.value(), Value{static_cast<double>(0.3F)});
    EXPECT_EQ(single.displayText(), QStringLiteral("0.3"));
    Field& date = set.fieldByName(QStringLiteral("D"));
    // This is seven hours into day 59340. A date column refuses a value with a time part, and the
    // field stays NULL. Day 59340 alone is accepted: it lies 7796 days after 2000-01-01 (51544),
    // which is 2021-05-06.
    EXPECT_THROW(date.setValue(DateTime{59340, 7 * 3600 * DateTime::kFractionsPerSecond}),
                 EConvertError);
    EXPECT_TRUE(date.isNull());
    date.setValue(DateTime{59340, 0});
    EXPECT_EQ(date.displayText(), QStringLiteral("2021-05-06"));
}

} // namespace
} // namespace lirko
