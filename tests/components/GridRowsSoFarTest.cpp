// The grid over the rows an open has read so far: they show as they come, the view stays where
// the user scrolled to, nothing of them is current or editable, and the end of the read gives
// the grid back to its dataset.
#include "ControlsFixture.h"
#include "components/controls/DataSetModel.h"

#include <QScrollBar>

namespace lirko {
namespace {

using test::ControlsTest;

class GridRowsSoFarTest : public ControlsTest {};

TEST_F(GridRowsSoFarTest, RowsComeAtTheEndAndNothingOfThemCanBeChanged) {
    show(grid);
    const std::vector<FieldDef> fields = test::personFields();
    std::vector<Row> rows = test::packetOf(fields, 50).rows;
    DataSetModel& model = *grid->dataModel();
    model.rowsSoFar(fields, rows);
    QApplication::processEvents();
    ASSERT_TRUE(model.showsRowsSoFar());
    EXPECT_EQ(model.rowCount(), 50);
    EXPECT_EQ(model.columnCount(), static_cast<int>(fields.size()));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), fields[1].name);
    EXPECT_EQ(model.data(model.index(49, 1), Qt::DisplayRole).toString(), QStringLiteral("row50"));
    EXPECT_EQ(model.currentRow(), -1);
    EXPECT_EQ(model.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QString());
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("x")));

    // The user scrolled down; more rows come and the view stays there.
    grid->verticalScrollBar()->setValue(20);
    std::vector<Row> more = test::packetOf(fields, 500).rows;
    for (std::size_t i = rows.size(); i < more.size(); ++i)
        rows.push_back(std::move(more[i]));
    model.rowsSoFar(fields, rows);
    QApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 500);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 20);
    EXPECT_EQ(model.data(model.index(499, 1), Qt::DisplayRole).toString(),
              QStringLiteral("row500"));

    // The read ends with its rows in the dataset: the grid shows the dataset from its first row.
    model.readEnded();
    EXPECT_FALSE(model.showsRowsSoFar());
    EXPECT_EQ(model.rowCount(), 0);
    ds.openPacket(test::packetOf(fields, 500));
    QApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 500);
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
} // namespace lirko
