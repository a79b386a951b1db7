// The window on a table as its owner built it (tests/support/StaffTable.h), started on the
// table's name as the command line names it: what the database fills, works out and keeps to the
// last byte and the last tenth of a millisecond shows in the grid after "&Update", and lir.xml
// holds exactly what the database holds.
#include "app/LirkoForm.h"
#include "app/StartTable.h"
#include "components/controls/DBGrid.h"
#include "data/dataset/ClientDataSet.h"
#include "snapshot/PacketPreload.h"
#include "support/QtPrinters.h"
#include "support/StaffTable.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace lirko {
namespace {

class OwnersTableTest : public test::WindowFixture {
protected:
    std::unique_ptr<TFormLirko> startOnStaff(const test::TestDatabase& db) {
        Application::instance()->setTerminating(false);
        auto form = std::make_unique<TFormLirko>(settingsFor(db), nullptr,
                                                 StartRequest{true, QStringLiteral("Staff List")});
        form->FormCreate();
        errorBoxes.clear();
        return form;
    }
    // A column of a row as the database holds it, as text (a timestamp to 1/10000 s).
    static std::string held(const test::TestDatabase& db, const char* column, int id) {
        return db.queryText(std::string("select ") + column +
                            " from \"Staff List\" where ID = " + std::to_string(id));
    }
    // The snapshot's form of a timestamp the database gives as text.
    static std::string stamp(std::string text) {
        text[10] = 'T';
        return text;
    }
};

TEST_F(OwnersTableTest, WhatTheDatabaseMadeOfARowShowsAndIsSavedAsItHoldsIt) {
    test::TestDatabase db(test::staffTableSql(), 3);
    db.insertArray("update \"Staff List\" set VUOROT = ? where ID = 1", "Staff List", "VUOROT",
                   {1, 0, 1, 0, 1, 0, 0});
    {
        auto form = startOnStaff(db);
        EXPECT_EQ(form->EditHakuehto->text(), QStringLiteral("select * from \"Staff List\""));
        ClientDataSet& cds = *form->ClientDataSetLir;
        DBGrid& grid = *form->DBGrid1;
        auto column = [&cds](const char* name) {
            return cds.fieldByName(QString::fromUtf8(name)).index();
        };
        auto shown = [&grid](int row, int col) {
            return grid.model()->index(row, col).data(Qt::DisplayRole).toString();
        };
        // What the database works out takes no typing.
        for (const char* name : {"FULL_NAME", "VUOROT"}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(grid.model()->index(0, column(name)).flags() & Qt::ItemIsEditable);
        }
        EXPECT_EQ(shown(0, column("VUOROT")), QStringLiteral("(ARRAY)"));
        EXPECT_EQ(shown(1, column("VUOROT")), QStringLiteral("(Array)"));
        EXPECT_EQ(shown(0, column("ALKAA")), QStringLiteral("07:30:00.0001"));

        // A new row gives only what the database does not fill.
        cds.append();
        for (const auto& [name, text] : {std::pair{"FIRST_NAME", "Test"},
                                         {"LAST_NAME", "Tester"},
                                         {"SALARY", "1.5"},
                                         {"TUNNUS", "ab"},
                                         {"ALKAA", "23:59:59.9999"}}) {
            cds.fieldByName(QString::fromUtf8(name)).setText(QString::fromUtf8(text));
        }
        cds.post();
        update(*form);
        const int row = 2;
        const struct {
            const char* name;
            const char* text;
        } filled[] = {
            {"ID", "3"},
            {"FULL_NAME", "Tester, Test"},
            {"KOODI", "UUSI"},
            {"EDITS", "0"},
            {"NRO", "3"},
            {"TUNNUS", "ab\\x00\\x00\\x00\\x00\\x00\\x00"},
            {"ALKAA", "23:59:59.9999"},
        };
        for (const auto& f : filled) {
            SCOPED_TRACE(f.name);
            EXPECT_EQ(shown(row, column(f.name)), QString::fromUtf8(f.text));
        }
        EXPECT_FALSE(shown(row, column("HIRED")).isEmpty());

        // The row takes a second change at once: its where clause is what the database holds.
        cds.edit();
        cds.fieldByName(QStringLiteral("Value")).setText(QStringLiteral("kolmas"));
        cds.post();
        update(*form);
        EXPECT_EQ(held(db, "\"Value\" || '/' || EDITS", 3), "kolmas/1");
        EXPECT_EQ(shown(row, column("EDITS")), QStringLiteral("1"));
    }

    // Field by field what the database holds, in the snapshot's forms.
    QFile file(lirXml());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string xml = file.readAll().toStdString();
    const std::string first =
        "<R><V>1</V><V>eka</V><V>10</V><V>2020-01-31T00:00:00.0000</V><V>Aino</V><V>Aalto</V>"
        "<V>Aalto, Aino</V><V>325050</V><V>HKI</V><V>1</V><V>" +
        stamp(held(db, "HIRED", 1)) +
        // C4 80 reads as UTF-8 too: the bytes go behind the mark that says they are bytes.
        "</V><V>1</V><V encoding=\"base64\">/8SAAAAAACAg</V>"
        "<V>1858-11-17T07:30:00.0001</V><V></V></R>";
    const std::string added =
        "<R><V>3</V><V>kolmas</V><N/><N/><V>Test</V><V>Tester</V><V>Tester, Test</V><V>150</V>"
        "<V>UUSI</V><V>1</V><V>" +
        stamp(held(db, "HIRED", 3)) +
        "</V><V>3</V><V encoding=\"base64\">/2FiAAAAAAAA</V>"
        "<V>1858-11-17T23:59:59.9999</V><N/></R>";
    for (const std::string& line : {first, added})
        EXPECT_NE(xml.find(line + "\n"), std::string::npos) << line << "\n" << xml;
}

} // namespace
} // namespace lirko
