/*
 * Checks how the field form lays out one label and one edit per dataset field in a scroll box, and
 * how it frees them again. The fixture opens a dataset built in memory, so no database is needed.
 * Rebuild creates the rows from the data source, the two width setters apply to existing rows and
 * to those made later, and Clear removes them.
 */
#include "app/dynkent.h"
#include "components/controls/DBEdit.h"
#include "components/controls/ScrollBox.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSource.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// A dataset of n string fields F1..Fn with one row, opened from a packet as the window's is.
class FieldFormTest : public ::testing::Test {
protected:
    // The order of these members matters: they are destroyed in reverse, so the box with its
    // controls goes first, then the source, and the dataset they refer to last.
    ClientDataSet dataSet{QStringLiteral("ClientDataSetLir")};
    DataSource source{QStringLiteral("DataSourceLir")};
    ScrollBox box;

    // Closes first, since the table of cases reopens the same dataset for each one. A count of 0
    // gives a row without fields, the case in which the form must stay empty.
    void openWith(int fieldCount) {
        dataSet.close();
        DataPacket packet;
        RecordWriter writer(fieldCount);
        for (int i = 0; i < fieldCount; ++i) {
            packet.fields.push_back(
                FieldDef{QStringLiteral("F%1").arg(i + 1), FieldType::ftString, 20});
            writer.setBytes(i, "x");
        }
        packet.rows.push_back(Row{writer.finish(), nullptr});
        dataSet.openPacket(std::move(packet));
    }

    void SetUp() override {
        source.setDataSet(&dataSet);
        box.resize(400, 300);
    }
};

TEST_F(FieldFormTest, PlacesRowsByTheFixedRule) {
    struct Case {
        const char* name;
        int fields;
        int clientWidth; // 0: never resized
        int rows;
        int labelWidth;
        int editLeft;
        int editWidth;
    };
    const Case cases[] = {
        {"creation widths", 3, 0, 3, 60, 80, 200},
        {"25 fields give 20 rows", 25, 0, 20, 60, 80, 200},
        {"exactly 20 fields", 20, 0, 20, 60, 80, 200},
        {"no fields", 0, 0, 0, 60, 80, 200},
        {"resized to 797", 4, 797, 4, 150, 170, 597},
        {"resized to 200", 2, 200, 2, 150, 170, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWith(c.fields);
        // Made anew for each case, so widths set by one case do not carry over to the next.
        cKentat form(&box);
        form.Rebuild(&source);
        if (c.clientWidth > 0) {
            // The edit takes the client width less 200: 797 gives 597, and 200 gives 0. Its left
            // edge is the label width plus 20, so a label of 150 puts it at 170 and the initial 60
            // at 80.
            form.SetEditWidth(c.clientWidth - 200);
            form.SetLabelWidth(150);
        }
        ASSERT_EQ(form.count(), c.rows);
        for (int slot = 0; slot < form.count(); ++slot) {
            const TFieldRow& row = form.row(slot);
            // Rows lie one edit height plus one pixel apart, taken from the real control because
            // the height depends on font and style. With a height of 21 the pitch is 22, and slot
            // 3 is at 10 + 3 * 22 = 76.
            const int pitch = row.Edit->height() + 1;
            EXPECT_EQ(row.Index, slot);
            EXPECT_EQ(row.Label->text(), QStringLiteral("F%1").arg(slot + 1));
            EXPECT_EQ(row.Edit->dataField(), QStringLiteral("F%1").arg(slot + 1));
            EXPECT_EQ(row.Label->geometry().left(), 10);
            EXPECT_EQ(row.Label->width(), c.labelWidth);
            EXPECT_EQ(row.Label->y(), 10 + slot * pitch);
            EXPECT_EQ(row.Edit->x(), c.editLeft);
            EXPECT_EQ(row.Edit->width(), c.editWidth);
            EXPECT_EQ(row.Edit->y(), row.Label->y());
            EXPECT_EQ(row.Edit->text(), QStringLiteral("x"));
        }
    }
}

TEST_F(FieldFormTest, RebuildAndClearFreeTheirControls) {
    openWith(5);
    cKentat form(&box);
    form.Clear(); // nothing to free
    EXPECT_EQ(form.count(), 0);
    form.Rebuild(&source);
    // The second call must free the rows of the first, or the box would hold ten edits. The
    // controls are counted without running the event loop, so they have to be gone at once and not
    // by a deferred deletion.
    form.Rebuild(&source);
    EXPECT_EQ(form.count(), 5);
    EXPECT_EQ(box.content()->findChildren<DBEdit*>().size(), 5);
    EXPECT_EQ(box.content()->findChildren<QLabel*>().size(), 5);
    form.Clear();
    EXPECT_EQ(form.count(), 0);
    EXPECT_TRUE(box.content()->findChildren<DBEdit*>().isEmpty());
}

TEST_F(FieldFormTest, WidthsSetBeforeRowsApplyToLaterRows) {
    openWith(2);
    cKentat form(&box);
    form.SetLabelWidth(150); // no rows yet: only stored
    form.Rebuild(&source);
    EXPECT_EQ(form.row(1).Label->width(), 150);
    EXPECT_EQ(form.row(1).Edit->x(), 170);
    // Setting the label width moves the edit, but leaves its initial width of 200 alone.
    EXPECT_EQ(form.row(1).Edit->width(), 200);
}

} // namespace
} // namespace lirko
