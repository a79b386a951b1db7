// The whole-value editor and copy and paste through the window's grid on a real database: what
// the user gives arrives in the database exactly.
#include "app/LirkoForm.h"
#include "components/controls/DBEdit.h"
#include "components/controls/DBGrid.h"
#include "components/controls/ScrollBox.h"
#include "components/dialogs/FileChooser.h"
#include "components/dialogs/ValueEditorDialog.h"
#include "data/dataset/ClientDataSet.h"
#include "support/MenuItems.h"
#include "support/QtPrinters.h"
#include "support/RowsText.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace lirko {
namespace {

using test::triggerItem;

using test::u8;

// Gives the bytes expected from a UTF8 column as a std::string, the type in which the database
// helpers' results are compared.
std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// Types a text key by key; QTest's own typing knows only ASCII.
void typeText(QWidget& widget, const QString& text) {
    for (const QChar c : text) {
        // A tab is sent with its key code as well as its text; other characters go as text with
        // key 0. The loop sends one UTF-16 unit at a time, so a character outside the basic plane
        // would arrive as two halves; the texts typed here have none.
        QKeyEvent press(QEvent::KeyPress, c == u'\t' ? int(Qt::Key_Tab) : 0, Qt::NoModifier, c);
        QKeyEvent release(QEvent::KeyRelease, c == u'\t' ? int(Qt::Key_Tab) : 0, Qt::NoModifier, c);
        QApplication::sendEvent(&widget, &press);
        QApplication::sendEvent(&widget, &release);
    }
}

// One 50-character piece of the long memo: tabs, quotes, non-ASCII and all three line ends.
QString memoPiece(int i) {
    // The line end follows i mod 3: piece 0 ends its line with CRLF, piece 1 with LF, piece 2 with
    // CR. It stands before the padding, so the x's begin the next line. For piece 0 the text is 25
    // characters, CRLF makes 27, and 23 x's fill it to 50; with a single-character line end there
    // are 24.
    static const char* const ends[] = {"\r\n", "\n", "\r"};
    return (QStringLiteral("Rivi %1\t\"lainaus\" ").arg(i, 5, 10, QLatin1Char('0')) + u8("äö€ ") +
            QLatin1String(ends[i % 3]))
        .leftJustified(50, u'x');
}

// Keep this a multiple of 100: the SQL below adds pieces in whole hundreds and tests the limit
// between them, so 2050 would give 2100 pieces there and 2050 in longMemo.
constexpr int kMemoPieces = 2000; // 100,000 characters

QString longMemo() {
    QString memo;
    for (int i = 0; i < kMemoPieces; ++i)
        memo += memoPiece(i);
    return memo;
}

// The same memo made by the database itself, so that no client wrote it: 100 pieces at a time
// in a string, which is cheaper to add to than a BLOB.
std::string longMemoSql(int id) {
    // Has to build the same pieces as memoPiece, padding and line ends included. The test v = ''
    // lets the inner loop start when i is a multiple of 100; without it that loop would not run at
    // i = 0 and the outer one would not end. A batch is 100 times 50, or 5,000 characters, which
    // fits the varchar(8000).
    return "execute block as declare s blob sub_type text character set UTF8 = ''; "
           "declare v varchar(8000) character set UTF8; declare i integer = 0; begin "
           "while (i < " +
           std::to_string(kMemoPieces) +
           ") do begin v = ''; while (v = '' or mod(i, 100) <> 0) do begin "
           "v = v || rpad('Rivi ' || lpad(i, 5, '0') || ascii_char(9) || '\"lainaus\" ' || "
           "_UTF8 'äö€ ' || case mod(i, 3) when 0 then ascii_char(13) || ascii_char(10) "
           "when 1 then ascii_char(10) else ascii_char(13) end, 50, 'x'); i = i + 1; end "
           "s = s || v; end update LIR set MUISTIO = :s where ID = " +
           std::to_string(id) + "; end";
}

// The rows cover the values that are easily confused or damaged: HUOM holds a tab, quotes and CRLF
// in row 1, the empty text in row 2 and NULL in row 4, and the MUISTIO of row 2 ends with a bare
// LF. MUISTIO8 is text in an 8-bit character set and KUVA is binary, so both take another path
// than the UTF8 columns.
const std::vector<std::string> kValueTable = {
    "create table LIR (ID integer not null primary key, NIMI varchar(40) not null, "
    "HUOM varchar(300) character set UTF8, MUISTIO blob sub_type text character set UTF8, "
    "MUISTIO8 blob sub_type text character set WIN1252, KUVA blob sub_type 0)",
    "insert into LIR (ID, NIMI, HUOM) values (1, 'Aalto Aino', 'sarkain' || ascii_char(9) || "
    "'ja \"lainaus\"' || ascii_char(13) || ascii_char(10) || 'rivi')",
    "insert into LIR (ID, NIMI, HUOM, MUISTIO) values (2, 'Bjorn', '', 'a' || ascii_char(10))",
    "insert into LIR (ID, NIMI, HUOM, MUISTIO) values (3, 'Kolmas', 'x', 'y')",
    "insert into LIR (ID, NIMI) values (4, 'Neljas')",
};

// Follows the column order of kValueTable and serves as grid column and as field index alike, so
// it fits the rows of a "select *" and not those of a query that names its columns.
enum ValueColumn { kValueId, kValueNimi, kValueHuom, kValueMuistio, kValueMuistio8, kValueKuva };

class ValueEditingTest : public test::WindowFixture {
protected:
    // The path the file chooser answers with, for loading and saving alike. The hook reads it when
    // it is called, so a test sets it before it presses the button.
    QString chosenFile;

    void SetUp() override {
        WindowFixture::SetUp();
        setFileChooserHook([this](FileChoice, const QString&) { return chosenFile; });
    }
    void TearDown() override {
        // The hook captured this fixture and would read chosenFile after its end.
        setFileChooserHook({});
        WindowFixture::TearDown();
    }

    static void goToCell(DBGrid& grid, int row, int column) {
        grid.setCurrentIndex(grid.model()->index(row, column));
    }
    static ValueEditorDialog* openEditor(TFormLirko& form) {
        // Finds hidden dialogs too, so once a second editor has been opened on the same form the
        // result need not be the one on screen; a test that opens two looks for the visible one
        // itself.
        auto dialogs = form.findChildren<ValueEditorDialog*>();
        return dialogs.isEmpty() ? nullptr : dialogs.back();
    }
};

TEST_F(ValueEditingTest, TheWholeValueEditorWritesLongTextsExactly) {
    const QString memo = longMemo();
    ASSERT_EQ(memo.size(), 100000);
    // Rows count from 0 and IDs from 1, so row 2 is checked at ID 3. The stored bytes are in the
    // column's own character set: the euro sign is the single byte 80 in the WIN1252 memo, while ä
    // is the two bytes C3 A4 in HUOM.
    const struct {
        const char* name;
        int row;
        ValueColumn column;
        std::function<void(QPlainTextEdit&)> typing;
        const char* select; // what the database holds afterwards
        std::string stored;
        int changes; // rows the editor changed
    } cases[] = {
        {"a character typed at the end of a 100,000-character memo", 0, kValueMuistio,
         [](QPlainTextEdit& edit) {
             QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClicks(&edit, QStringLiteral("!"));
         },
         "select MUISTIO from LIR where ID = 1", utf8(memo + u'!'), 1},
        {"a 100,000-character memo pasted over a short one", 2, kValueMuistio,
         [&memo](QPlainTextEdit& edit) {
             edit.selectAll();
             // The memo mixes CRLF, LF and CR, and the stored bytes are compared with it
             // unchanged, so the way through the clipboard and the editor has to keep every line
             // end as it was.
             QApplication::clipboard()->setText(memo);
             edit.paste();
         },
         "select MUISTIO from LIR where ID = 3", utf8(memo), 1},
        {"OK on the memo untouched changes nothing", 0, kValueMuistio, [](QPlainTextEdit&) {},
         "select MUISTIO from LIR where ID = 1", utf8(memo), 0},
        {"a text of an 8-bit memo goes in its character set", 1, kValueMuistio8,
         [](QPlainTextEdit& edit) { typeText(edit, u8("Äiti €\t\"Œ\"")); },
         "select MUISTIO8 from LIR where ID = 2", "\xC4iti \x80\t\"\x8C\"", 1},
        {"a long string with a tab and a line end, added to", 0, kValueHuom,
         [](QPlainTextEdit& edit) {
             // The line end typed with Return is expected as CRLF, like the one this value already
             // has.
             QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClick(&edit, Qt::Key_Return);
             typeText(edit, u8("ä"));
         },
         "select HUOM from LIR where ID = 1", "sarkain\tja \"lainaus\"\r\nrivi\r\n\xC3\xA4", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case, so that no case sees what an earlier one stored.
        test::TestDatabase db(kValueTable);
        db.run1(longMemoSql(1));
        // Checks that the SQL and memoPiece agree before the editor is tried. If they drifted
        // apart, the comparisons at the end would fail for a reason that has nothing to do with
        // the editor.
        ASSERT_EQ(db.queryBlob("select MUISTIO from LIR where ID = 1"), utf8(memo));
        auto form = start(db);
        form->show();
        errorBoxes.clear();
        DBGrid& grid = *form->DBGrid1;
        goToCell(grid, c.row, c.column);
        grid.setFocus();
        // Ctrl+Enter acts on the current cell of the focused grid, so the cell is chosen and the
        // focus set first. It opens the whole-value editor on these columns; on the short NIMI it
        // opens the cell editor instead.
        QTest::keyClick(&grid, Qt::Key_Return, Qt::ControlModifier);
        ValueEditorDialog* dialog = openEditor(*form);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->textEdit(), nullptr);
        // The value whole, never cut.
        EXPECT_EQ(dialog->text(), form->ClientDataSetLir->field(c.column).editText());
        dialog->textEdit()->setFocus();
        c.typing(*dialog->textEdit());
        dialog->okButton()->click();
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        // Set as typing sets it: the row is in edit, nothing posted yet.
        EXPECT_EQ(form->ClientDataSetLir->state(),
                  c.changes > 0 ? DataSetState::dsEdit : DataSetState::dsBrowse);
        EXPECT_EQ(form->ClientDataSetLir->changeCount(), 0);
        // The row is still in edit at this point, so the update has to take the unposted value
        // along.
        update(*form);
        const std::string stored =
            c.column == kValueHuom ? db.queryText(c.select) : db.queryBlob(c.select);
        // The size is compared on its own and the content by a plain true or false, because
        // EXPECT_EQ on the texts would print two values of 100,000 characters when they differ.
        EXPECT_EQ(stored.size(), c.stored.size());
        EXPECT_TRUE(stored == c.stored) << "the value differs";
    }
}

TEST_F(ValueEditingTest, TheWholeValueEditorTakesAndGivesBinaryDataThroughFiles) {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    // The length 4 is needed: built from the bare literal, the string would end at its leading
    // zero byte. With the 256 byte values before it the content is 260 bytes, the number the size
    // label shows later.
    bytes += std::string("\x00\xFF\r\n", 4);
    chosenFile = workDir.filePath(QStringLiteral("in.bin"));
    {
        // The inner block closes the file, so its bytes are written out before the dialog loads
        // them.
        QFile in(chosenFile);
        ASSERT_TRUE(in.open(QIODevice::WriteOnly));
        in.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    test::TestDatabase db(kValueTable);
    auto form = start(db);
    form->show();
    errorBoxes.clear();
    DBGrid& grid = *form->DBGrid1;
    goToCell(grid, 1, kValueKuva);
    // A double-click on the binary cell opens it whole.
    const QRect cell = grid.visualRect(grid.model()->index(1, kValueKuva));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    ValueEditorDialog* dialog = openEditor(*form);
    ASSERT_NE(dialog, nullptr);
    // KUVA was not given a value in this row, and the label says NULL, not a size of 0 bytes.
    EXPECT_EQ(dialog->sizeLabel()->text(), QStringLiteral("NULL"));
    dialog->loadButton()->click();
    EXPECT_EQ(dialog->sizeLabel()->text(), QStringLiteral("260 bytes"));
    dialog->okButton()->click();
    update(*form);
    EXPECT_TRUE(db.queryBlob("select KUVA from LIR where ID = 2") == bytes);
    // The neighbouring row keeps its NULL, so the bytes went to the current row alone.
    EXPECT_EQ(db.queryBlob("select KUVA from LIR where ID = 1"), "<null>");

    // Read again, and saved from the menu item to a file: the same bytes.
    form->ButtonHAE->click();
    // The query has run again, so the cell is chosen anew and what is saved below comes from the
    // database, not from the file loaded before.
    goToCell(grid, 1, kValueKuva);
    ASSERT_TRUE(
        triggerItem(grid.createContextMenu(nullptr), QStringLiteral("Edit whole value...")));
    dialog = openEditor(*form);
    ASSERT_NE(dialog, nullptr);
    // A new name before the save; with in.bin still set, the final comparison could pass on the
    // file the test wrote itself.
    chosenFile = workDir.filePath(QStringLiteral("out.bin"));
    dialog->saveButton()->click();
    // Saving to a file is no edit: with the dialog rejected, the dataset is still browsing, as
    // checked below.
    dialog->reject();
    QFile out(chosenFile);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.readAll().toStdString() == bytes);
    EXPECT_EQ(form->ClientDataSetLir->state(), DataSetState::dsBrowse);
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
}

TEST_F(ValueEditingTest, TheFormsEditsOpenTheWholeValueFromTheirMenu) {
    test::TestDatabase db(kValueTable);
    auto form = start(db);
    form->show();
    errorBoxes.clear();
    goToCell(*form->DBGrid1, 1, kValueId); // ID 2: NIMI 'Bjorn', MUISTIO 'a' and LF
    // The current row was chosen in the grid; the edits on this page show that same row, so no
    // cursor is moved here.
    form->PageControl1->setCurrentWidget(form->TabSheetLomake);
    // Finds the edit by the field it is bound to. A missing one is reported without ending the
    // test, as ASSERT cannot be used in a lambda that returns a value; the callers stop on the
    // null pointer.
    const auto editOf = [&form](const char* field) -> DBEdit* {
        for (DBEdit* edit : form->ScrollBoxLomake->content()->findChildren<DBEdit*>()) {
            if (edit->dataField() == QLatin1String(field))
                return edit;
        }
        ADD_FAILURE() << "no edit for " << field;
        return nullptr;
    };

    // A memo, which the edit cannot show: its whole value, added to.
    DBEdit* muistio = editOf("MUISTIO");
    ASSERT_NE(muistio, nullptr);
    ASSERT_TRUE(triggerItem(muistio->createDataMenu(), QStringLiteral("Edit whole value...")));
    ValueEditorDialog* dialog = openEditor(*form);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), QStringLiteral("a\n"));
    dialog->textEdit()->setFocus();
    QTest::keyClick(dialog->textEdit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(dialog->textEdit(), QStringLiteral("b"));
    dialog->okButton()->click();
    // The first dialog may still be a child of the form after OK. Resetting the pointer makes the
    // check after the search fail if no visible editor was opened, where the old pointer would
    // have passed.
    dialog = nullptr;

    // A string: what was typed into the edit is part of the value the editor shows.
    DBEdit* nimi = editOf("NIMI");
    ASSERT_NE(nimi, nullptr);
    nimi->setFocus();
    QTest::keyClick(nimi, Qt::Key_End);
    // The "!" is in the edit and not yet in the dataset when the editor opens, so opening it has
    // to take the typed text over first.
    QTest::keyClicks(nimi, QStringLiteral("!"));
    ASSERT_TRUE(triggerItem(nimi->createDataMenu(), QStringLiteral("Edit whole value...")));
    for (ValueEditorDialog* open : form->findChildren<ValueEditorDialog*>()) {
        if (open->isVisible())
            dialog = open;
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), QStringLiteral("Bjorn!"));
    // Rejecting the editor drops only what was done in the editor. The "!" was typed into the edit
    // itself, so it stays and is stored as "Bjorn!".
    dialog->reject();

    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    // One update sends both values of the row, the memo set by the first editor and the name typed
    // into the edit.
    update(*form);
    EXPECT_EQ(db.queryBlob("select MUISTIO from LIR where ID = 2"), "a\nb");
    EXPECT_EQ(db.queryText("select NIMI from LIR where ID = 2"), "Bjorn!");
}

// Ctrl+Enter in an edit of the page "Lomake" opens the editor its menu offers, never the query;
// in the editor the empty text is the empty text, NULL comes from "Set to NULL", and a value the
// field refuses leaves the row as it was before the editor opened.
TEST_F(ValueEditingTest, TheFormsEditsTakeCtrlEnterAndTheEditorSetsWhatItSays) {
    // The selects keep NULL and the empty text apart: coalesce turns NULL into the word NULL and
    // leaves '' empty, and the brackets around NIMI show an empty name as "[]". A null refusal
    // means that the editor's value is accepted.
    const struct {
        const char* name;
        const char* field;
        std::function<void(ValueEditorDialog&)> inEditor;
        const char* refusal; // the start of the error shown; the dialog then stays open
        const char* select;  // what the database holds afterwards
        const char* stored;
    } cases[] = {
        {"a long string cleared is the empty text", "HUOM",
         [](ValueEditorDialog& dialog) {
             dialog.textEdit()->selectAll();
             QTest::keyClick(dialog.textEdit(), Qt::Key_Delete);
             dialog.okButton()->click();
         },
         nullptr, "select coalesce(HUOM, 'NULL') from LIR where ID = 3", ""},
        {"a required string cleared is the empty text too", "NIMI",
         [](ValueEditorDialog& dialog) {
             // NIMI is declared not null, so an emptied editor that sent NULL would make the
             // update fail instead of storing "[]".
             dialog.textEdit()->selectAll();
             QTest::keyClick(dialog.textEdit(), Qt::Key_Delete);
             dialog.okButton()->click();
         },
         nullptr, "select '[' || NIMI || ']' from LIR where ID = 3", "[]"},
        {"Set to NULL", "HUOM", [](ValueEditorDialog& dialog) { dialog.nullButton()->click(); },
         nullptr, "select coalesce(HUOM, 'NULL') from LIR where ID = 3", "NULL"},
        {"a text too long for the field", "NIMI",
         [](ValueEditorDialog& dialog) {
             // 41 characters are over the 40 of NIMI, whether or not some of the old text remains
             // beside them.
             QTest::keyClicks(dialog.textEdit(), QString(41, u'x'));
             dialog.okButton()->click();
         },
         "Text is too long for field 'NIMI'", "select NIMI from LIR where ID = 3", "Kolmas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(kValueTable);
        auto form = start(db);
        form->show();
        errorBoxes.clear();
        goToCell(*form->DBGrid1, 2, kValueId); // ID 3
        form->PageControl1->setCurrentWidget(form->TabSheetLomake);
        DBEdit* edit = nullptr;
        for (DBEdit* candidate : form->ScrollBoxLomake->content()->findChildren<DBEdit*>()) {
            if (candidate->dataField() == QLatin1String(c.field))
                edit = candidate;
        }
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // The edit needs the focus first, since the key is meant for the edit's own handling.
        QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
        ValueEditorDialog* dialog = openEditor(*form);
        ASSERT_NE(dialog, nullptr) << "no editor";
        // The query did not run: the row is still current, and nothing was asked.
        EXPECT_EQ(form->ClientDataSetLir->fieldByName(QStringLiteral("ID")).editText(), "3");
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        dialog->textEdit()->setFocus();
        c.inEditor(*dialog);
        // A refused value shows one box and leaves the dialog open, so the test closes it and
        // sends nothing. An accepted one leaves the row in edit, and update() then stores it. Both
        // ways end with no change pending.
        if (c.refusal) {
            ASSERT_EQ(errorBoxes.size(), 1);
            EXPECT_TRUE(errorBoxes.front().startsWith(QString::fromLatin1(c.refusal)))
                << errorBoxes.front().toStdString();
            EXPECT_TRUE(dialog->isVisible());
            // The row as before the editor: browsing, unchanged.
            EXPECT_EQ(form->ClientDataSetLir->state(), DataSetState::dsBrowse);
            // The edit shows the stored name again, so none of the refused text has reached it.
            EXPECT_EQ(edit->text(), QStringLiteral("Kolmas"));
            dialog->reject();
        } else {
            EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
            EXPECT_EQ(form->ClientDataSetLir->state(), DataSetState::dsEdit);
            update(*form);
        }
        EXPECT_EQ(form->ClientDataSetLir->changeCount(), 0);
        EXPECT_EQ(db.queryText(c.select), c.stored);
    }
}

// NIMI is the short column here: both ways that open the whole-value editor on the long and binary
// columns must leave it to the editor in the cell.
TEST_F(ValueEditingTest, ShortCellsKeepTheirCellEditorOnDoubleClickAndCtrlEnter) {
    test::TestDatabase db(kValueTable);
    auto form = start(db);
    form->show();
    DBGrid& grid = *form->DBGrid1;
    goToCell(grid, 0, kValueNimi);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(openEditor(*form), nullptr);
    EXPECT_NE(grid.cellEditor(), nullptr);
    // Closes the first cell editor, so that the one found at the end can come only from the
    // double-click.
    QTest::keyClick(grid.cellEditor(), Qt::Key_Escape);
    // Another row: Qt takes a double-click on the cell whose editor just closed for no edit.
    const QRect cell = grid.visualRect(grid.model()->index(1, kValueNimi));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(openEditor(*form), nullptr);
    EXPECT_NE(grid.cellEditor(), nullptr);
}

// The database's rows 3 and 4 as texts of their columns, to compare with rows 1 and 2.
std::string rowsOf(const test::TestDatabase& db, int first) {
    std::string text;
    // Takes the row with the ID first and the one after it. The ID itself is left out of the text,
    // since it is the one value that must differ between a row and its copy.
    for (int id = first; id < first + 2; ++id) {
        const std::string where = " from LIR where ID = " + std::to_string(id);
        text += db.queryText("select NIMI" + where) + "|" + db.queryText("select HUOM" + where) +
                "|" + db.queryBlob("select MUISTIO" + where) + "|" +
                db.queryBlob("select MUISTIO8" + where) + "\n";
    }
    return text;
}

TEST_F(ValueEditingTest, CopiedRowsPastedBackGiveTheSameValues) {
    const struct {
        const char* name;
        const char* copy; // "all rows", "row" or "cells" (Ctrl+C of each cell)
    } cases[] = {
        {"Copy all rows, pasted onto two other rows", "all rows"},
        {"Copy row, twice", "row"},
        {"Ctrl+C of a cell and Ctrl+V, cell by cell", "cells"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(kValueTable);
        // Gives row 2 an 8-bit memo with Ä as the single byte C4 and a bare CR at its end, two
        // things that a copy through the clipboard could change.
        db.run1("update LIR set MUISTIO8 = 'a' || ascii_char(196) || ascii_char(13) where ID = 2");
        auto form = start(db);
        form->show();
        errorBoxes.clear();
        DBGrid& grid = *form->DBGrid1;
        ClientDataSet& cds = *form->ClientDataSetLir;
        // As a std::string the comparisons below compare the text; on the bare pointers they would
        // compare addresses.
        const std::string copy = c.copy;
        if (copy == "all rows") {
            // ID and KUVA are left out of the query, so the copied block holds no key and can be
            // pasted onto other rows as it is.
            form->EditHakuehto->setText(
                QStringLiteral("select NIMI, HUOM, MUISTIO, MUISTIO8 from LIR where ID < 3"));
            form->ButtonHAE->click();
            ASSERT_TRUE(
                triggerItem(grid.createContextMenu(nullptr), QStringLiteral("Copy all rows")));
            // Tabs, quotes and line ends quoted, NULL an empty cell, the empty text "".
            EXPECT_EQ(QApplication::clipboard()->text(),
                      u8("NIMI\tHUOM\tMUISTIO\tMUISTIO8\n"
                         "Aalto Aino\t\"sarkain\tja \"\"lainaus\"\"\r\nrivi\"\t\t\n"
                         "Bjorn\t\"\"\t\"a\n\"\t\"aÄ\r\"\n"));
            form->EditHakuehto->setText(QStringLiteral("select * from LIR order by ID"));
            form->ButtonHAE->click();
            // The current cell is in KUVA on purpose: the block starts with a line of column
            // names, and its values have to go to those columns, starting at this row, and not to
            // the right of the cell.
            goToCell(grid, 2, kValueKuva);
            grid.setFocus();
            QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
        } else {
            // Row 0 goes to row 2 and row 1 to row 3, that is IDs 1 and 2 onto IDs 3 and 4.
            for (int row = 0; row < 2; ++row) {
                if (copy == "row") {
                    goToCell(grid, row, kValueId);
                    ASSERT_TRUE(
                        triggerItem(grid.createContextMenu(nullptr), QStringLiteral("Copy row")));
                    // The ID goes too: the row pasted onto takes it, and its own back.
                    QString block = QApplication::clipboard()->text();
                    // For row 0 the "1" at the start of the line after the names becomes "3". The
                    // line end before it and the tab after it keep the replacement away from
                    // digits inside the values.
                    block.replace(QStringLiteral("\n%1\t").arg(row + 1),
                                  QStringLiteral("\n%1\t").arg(row + 3));
                    QApplication::clipboard()->setText(block);
                    goToCell(grid, row + 2, kValueNimi);
                    grid.setFocus();
                    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
                    continue;
                }
                // These columns include a NULL (MUISTIO of ID 1) and an empty text (HUOM of ID 2),
                // which must stay different when copied as single cells.
                for (const ValueColumn column :
                     {kValueNimi, kValueHuom, kValueMuistio, kValueMuistio8}) {
                    goToCell(grid, row, column);
                    grid.setFocus();
                    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
                    goToCell(grid, row + 2, column);
                    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
                }
            }
        }
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        // Each pasted row was posted.
        EXPECT_EQ(cds.state(), DataSetState::dsBrowse);
        update(*form);
        EXPECT_EQ(rowsOf(db, 3), rowsOf(db, 1));
        // The two pairs being equal is not enough, as a paste onto the wrong rows could have
        // changed the source as well; this compares the source rows with their known values.
        EXPECT_EQ(rowsOf(db, 1), "Aalto Aino|sarkain\tja \"lainaus\"\r\nrivi|<null>|<null>\n"
                                 "Bjorn||a\n|a\xC4\r\n");
    }
}

// A block is pasted row by row and each row is posted before the next is tried, so a failure in
// the middle leaves the earlier rows as ordinary changes that can be undone.
TEST_F(ValueEditingTest, APasteStopsAtAValueThatFailsAndUndoTakesTheRestBack) {
    test::TestDatabase db(kValueTable);
    auto form = start(db);
    form->show();
    errorBoxes.clear();
    DBGrid& grid = *form->DBGrid1;
    ClientDataSet& cds = *form->ClientDataSetLir;
    grid.setFocus();
    // Ctrl+End goes to the last row first, because Down adds a row only from there. The new one
    // has index 4, after the four of the table.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&grid, Qt::Key_Down); // a new row at the end
    goToCell(grid, 4, kValueId);
    // The block has no line of column names, so its values go to the right from the current cell,
    // ID and then NIMI. In the second row "kuusi" meets the integer ID and is refused.
    QApplication::clipboard()->setText(
        QStringLiteral("5\tViides\n\"kuusi\"\tKuudes\n7\tSeitsemas\n"));
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(errorBoxes, QStringList{QStringLiteral("'kuusi' is not a valid integer value.")});
    // Row 5 went in and stays; the paste stopped at the second row.
    EXPECT_EQ(cds.changeCount(), 1);
    // The four rows of the table and ID 5: neither the refused row nor the third one, which was
    // not reached, has left an empty row behind.
    EXPECT_EQ(grid.model()->rowCount(), 5);
    // One undo takes back the whole pasted row, so the update that follows has nothing to send and
    // the table still has four rows.
    QTest::keyClick(&grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cds.changeCount(), 0);
    update(*form);
    EXPECT_EQ(db.queryText("select count(*) from LIR"), "4");
}

} // namespace
} // namespace lirko
