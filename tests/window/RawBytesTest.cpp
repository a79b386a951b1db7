// Values of bytes that did not decode (an OCTETS column) through the window's grid on a real
// database: how they look, and copy and paste that carries their bytes; and a paste into the
// open cell editor that the column cannot hold.
#include "app/LirkoForm.h"
#include "components/controls/DBEdit.h"
#include "components/controls/DBGrid.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/TextValue.h"
#include "support/MenuItems.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace lirko {
namespace {

using test::triggerItem;

// Row 1 holds 16 bytes that are no text, the last a blank, and one byte in a VARCHAR; row 2
// holds none.
const std::string kBytes("\xC4iti \x80\0\0\0\0\0\0\0\0\0 ", 16);

const std::vector<std::string> kBytesTable = {
    "create table LIR (ID integer not null primary key, NIMI varchar(20) not null, "
    "TAVUT char(16) character set octets, LYHYT varchar(4) character set octets)",
    "insert into LIR values (1, 'Aalto', x'C4697469208000000000000000000020', x'C4')",
    "insert into LIR values (2, 'Bjorn', null, null)",
};

enum BytesColumn { kBytesId, kBytesNimi, kBytesTavut, kBytesLyhyt };

class RawBytesTest : public test::WindowFixture {
protected:
    static void goToCell(DBGrid& grid, int row, int column) {
        grid.setCurrentIndex(grid.model()->index(row, column));
    }
    static std::string bytesOf(const test::TestDatabase& db, int id) {
        const test::RawValue raw =
            db.queryRaw("select TAVUT from LIR where ID = " + std::to_string(id));
        return raw.null ? std::string("<null>") : raw.bytes;
    }
};

TEST_F(RawBytesTest, BytesKeepEveryByteAndLookUnlikeText) {
    test::TestDatabase db(kBytesTable);
    auto form = start(db);
    ClientDataSet& cds = *form->ClientDataSetLir;
    ASSERT_EQ(bytesOf(db, 1), kBytes);
    EXPECT_EQ(std::get<std::string>(cds.fieldByName(QStringLiteral("TAVUT")).value()), kBytes)
        << "the trailing blank is data";

    const QModelIndex raw = form->DBGrid1->model()->index(0, kBytesTavut);
    const QModelIndex text = form->DBGrid1->model()->index(0, kBytesNimi);
    EXPECT_EQ(raw.data(Qt::DisplayRole).toString(),
              QStringLiteral("\\xC4iti \\x80\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00 "));
    EXPECT_TRUE(qvariant_cast<QFont>(raw.data(Qt::FontRole)).italic());
    EXPECT_TRUE(raw.data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(raw.data(Qt::ToolTipRole).toString(),
              QStringLiteral("16 bytes that are not text in character set OCTETS: C4 69 74 69 20 "
                             "80 00 00 00 00 00 00 00 00 00 20"));
    // A text typed as the same characters has the look of text.
    for (const int role : {int(Qt::FontRole), int(Qt::ForegroundRole), int(Qt::ToolTipRole)})
        EXPECT_FALSE(text.data(role).isValid()) << role;

    // So does the cell editor, until its text is changed.
    form->show();
    form->DBGrid1->setCurrentIndex(raw);
    form->DBGrid1->edit(raw);
    QLineEdit* editor = form->DBGrid1->cellEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->font().italic());
    EXPECT_EQ(editor->toolTip(), raw.data(Qt::ToolTipRole).toString());
    QTest::keyClick(editor, Qt::Key_A);
    EXPECT_FALSE(editor->font().italic());
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::keyClick(form->DBGrid1, Qt::Key_Escape);
    ASSERT_EQ(cds.state(), DataSetState::dsBrowse);

    // An edit of the form shows the look while it shows the bytes.
    DBEdit edit(QStringLiteral("TavutEdit"));
    edit.setDataSource(form->DataSourceLir);
    edit.setDataField(QStringLiteral("TAVUT"));
    EXPECT_TRUE(edit.font().italic());
    EXPECT_TRUE(edit.toolTip().startsWith(QStringLiteral("16 bytes")));
    cds.setRecNo(2);
    EXPECT_FALSE(edit.font().italic());
    EXPECT_TRUE(edit.toolTip().isEmpty());

    // A change of another column finds the row by every byte, and the snapshot keeps them.
    cds.setRecNo(1);
    cds.edit();
    cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Aalto Aino"));
    cds.post();
    update(*form);
    EXPECT_EQ(db.queryText("select NIMI from LIR where ID = 1"), "Aalto Aino");
    EXPECT_EQ(bytesOf(db, 1), kBytes);
}

TEST_F(RawBytesTest, CopyAndPasteCarryTheBytes) {
    const struct {
        const char* name;
        const char* copy; // "row" (Copy row of a query without the key) or "cell" (Ctrl+C)
    } cases[] = {
        {"Copy row", "row"},
        {"Ctrl+C of the cell", "cell"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(kBytesTable);
        auto form = start(db);
        form->show();
        errorBoxes.clear();
        DBGrid& grid = *form->DBGrid1;
        if (std::string(c.copy) == "row") {
            form->EditHakuehto->setText(QStringLiteral("select NIMI, TAVUT from LIR where ID = 1"));
            form->ButtonHAE->click();
            goToCell(grid, 0, 0);
            ASSERT_TRUE(triggerItem(grid.createContextMenu(nullptr), QStringLiteral("Copy row")));
            // Other programs get the texts as they show.
            EXPECT_EQ(QApplication::clipboard()->text(),
                      QStringLiteral("NIMI\tTAVUT\nAalto\t\\xC4iti "
                                     "\\x80\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00 \n"));
            form->EditHakuehto->setText(QStringLiteral("select * from LIR order by ID"));
            form->ButtonHAE->click();
            goToCell(grid, 1, kBytesId);
        } else {
            goToCell(grid, 0, kBytesTavut);
            grid.setFocus();
            QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
            goToCell(grid, 1, kBytesTavut);
        }
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        update(*form);
        EXPECT_EQ(bytesOf(db, 2), kBytes);
    }
}

// A CHAR of bytes holds its length in the database, filled up with zero bytes: a value given
// to it, typed or pasted, is held so from the start, and looks as the bytes it is.
TEST_F(RawBytesTest, AValueGivenToACharOfBytesHoldsWhatTheDatabaseHolds) {
    test::TestDatabase db(kBytesTable);
    auto form = start(db);
    form->show();
    errorBoxes.clear();
    DBGrid& grid = *form->DBGrid1;
    ClientDataSet& cds = *form->ClientDataSetLir;
    const Field& tavut = cds.fieldByName(QStringLiteral("TAVUT"));
    auto heldBytes = [&tavut] {
        return std::string(rawTextBytes(std::get<std::string>(tavut.value())));
    };
    {
        SCOPED_TRACE("typed");
        goToCell(grid, 1, kBytesTavut);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_A);
        ASSERT_NE(grid.cellEditor(), nullptr);
        QTest::keyClick(grid.cellEditor(), Qt::Key_B);
        QTest::keyClick(grid.cellEditor(), Qt::Key_Return);
        const std::string filled("ab\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16);
        EXPECT_EQ(heldBytes(), filled);
        const QModelIndex cell = grid.model()->index(1, kBytesTavut);
        EXPECT_EQ(cell.data(Qt::DisplayRole).toString(),
                  QStringLiteral("ab\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
                                 "\\x00\\x00\\x00"));
        EXPECT_TRUE(qvariant_cast<QFont>(cell.data(Qt::FontRole)).italic());
        update(*form);
        EXPECT_EQ(bytesOf(db, 2), filled);
        EXPECT_EQ(heldBytes(), filled);
    }
    {
        SCOPED_TRACE("pasted from a shorter value");
        goToCell(grid, 0, kBytesLyhyt);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
        goToCell(grid, 0, kBytesTavut);
        QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        const std::string filled("\xC4\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16);
        EXPECT_EQ(heldBytes(), filled);
        update(*form);
        EXPECT_EQ(bytesOf(db, 1), filled);
    }
}

// Every paste key alike. The editor's own menu is tried on a real display, in tests/e2e: here a
// popup is activated as a window of its own, which closes the editor as soon as it opens.
TEST_F(RawBytesTest, APasteIntoTheCellEditorThatTheColumnCannotHoldIsRefused) {
    const struct {
        const char* name;
        std::function<void(QLineEdit*)> paste;
    } ways[] = {
        {"Ctrl+V",
         [](QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert",
         [](QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        test::TestDatabase db(kBytesTable);
        auto form = start(db);
        form->show();
        errorBoxes.clear();
        DBGrid& grid = *form->DBGrid1;
        goToCell(grid, 0, kBytesNimi);
        grid.setFocus();
        grid.edit(grid.currentIndex());
        QLineEdit* editor = grid.cellEditor();
        ASSERT_NE(editor, nullptr);
        editor->setCursorPosition(editor->text().size());

        // 16 more characters make 21 in a VARCHAR(20).
        QApplication::clipboard()->setText(QStringLiteral(" Aino Marian tytar"));
        way.paste(editor);
        EXPECT_EQ(errorBoxes,
                  QStringList{QStringLiteral(
                      "Text is too long for field 'NIMI': 23 characters, at most 20.")});
        ASSERT_EQ(grid.cellEditor(), editor);
        EXPECT_EQ(editor->text(), QStringLiteral("Aalto"));

        // What fits goes in as the editor's own paste.
        errorBoxes.clear();
        editor->setCursorPosition(editor->text().size());
        QApplication::clipboard()->setText(QStringLiteral(" Aino"));
        way.paste(editor);
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(editor->text(), QStringLiteral("Aalto Aino"));
    }
}

} // namespace
} // namespace lirko
