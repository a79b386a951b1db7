// Bad input through the real window on a real embedded database: statement texts the database
// cannot take, values too long or of the wrong kind, NULLs, non-ASCII and control characters,
// very wide results and a very long snapshot. The user gets a clear message, nothing half-done
// reaches the database and nothing typed is lost.
#include "app/InstallationSettings.h"
#include "app/LirkoForm.h"
#include "app/dynkent.h"
#include "components/application/Application.h"
#include "components/controls/DBEdit.h"
#include "components/controls/DBGrid.h"
#include "components/controls/Memo.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"
#include "snapshot/PacketFile.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace lirko {
namespace {

const std::vector<std::string> kLirTable = {
    "create table LIR (ID integer not null primary key, NIMI varchar(40), KOODI char(10), "
    "PALKKA numeric(9,2), LUKU integer, HUOM varchar(80))",
    "insert into LIR values (1, 'Aalto Aino', 'HKI-01', 3250.00, 7, 'Arkkitehti')",
    "insert into LIR values (2, 'Berg Bo', 'TKU-02', 2890.50, 8, null)",
    "insert into LIR values (3, 'Cedergren', null, null, null, 'Muuttanut')",
};

// What the table holds, row by row, read by a connection of its own.
const char* const kRowsQuery =
    "select list(coalesce(ID, '-') || '|' || coalesce(NIMI, '-') || '|' || coalesce(trim(KOODI), "
    "'-') "
    "|| '|' || coalesce(PALKKA, '-') || '|' || coalesce(LUKU, '-') || '|' || coalesce(HUOM, '-'), "
    "';') from (select * from LIR order by ID)";

class WindowInput : public test::WindowFixture {
protected:
    // The window as a user first sees it: the create sequence's boxes are not this test's.
    std::unique_ptr<TFormLirko> start(const test::TestDatabase& db) {
        auto form = WindowFixture::start(db);
        errorBoxes.clear();
        return form;
    }

    // Shown and active, so that keys and focus moves behave as for a user.
    static void show(TFormLirko& form) {
        form.show();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Types text into a cell of the grid as a user would, character by character.
    static void typeInGrid(DBGrid& grid, int row, int column, const QString& text) {
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(row, column));
        for (const QChar ch : text) {
            QWidget* target = grid.cellEditor() ? static_cast<QWidget*>(grid.cellEditor()) : &grid;
            typeChar(target, ch);
        }
    }

    // One key press and release that carries a character, also one no key of the test's
    // keyboard map has.
    static void typeChar(QWidget* target, QChar ch) {
        if (ch.unicode() < 0x80) {
            QTest::keyClicks(target, QString(ch));
            return;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &release);
    }

    // The edit of the field form that shows a field.
    static DBEdit& formEdit(const TFormLirko& form, const QString& fieldName) {
        for (int i = 0; i < form.fieldForm()->count(); ++i) {
            DBEdit* edit = form.fieldForm()->row(i).Edit;
            if (edit->dataField().compare(fieldName, Qt::CaseInsensitive) == 0)
                return *edit;
        }
        throw std::runtime_error("no edit for " + fieldName.toStdString());
    }

    // Replaces the whole text of an edit as a paste over a selection does, then leaves it.
    static void pasteInto(DBEdit& edit, const QString& text, QWidget& next) {
        edit.setFocus();
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        edit.insert(text);
        next.setFocus();
        QApplication::processEvents();
    }
};

// ---------------------------------------------------------------------------------------------
// Statement texts

TEST_F(WindowInput, StatementTextsTheDatabaseCannotRunGiveAMessageAndKeepTheRows) {
    QString binary;
    for (char16_t c = 1; c < 0x100; ++c)
        binary += QChar(c);
    binary += QChar(0xFFFD);
    const struct {
        const char* name;
        QString text;
        const char* message; // empty: any message from the database
    } cases[] = {
        {"empty", QString(), "Missing query, table name or procedure name."},
        {"blanks and line breaks only", QStringLiteral("  \r\n\t "), ""},
        {"1 MB literal",
         QStringLiteral("select * from lir where NIMI = '") + QString(1 << 20, u'x') + u'\'', ""},
        {"1 MB of a name",
         QStringLiteral("select ") + QString(1 << 20, u'N') + QStringLiteral(" from lir"), ""},
        {"every byte", binary, ""},
        {"a statement cut by a NUL",
         QStringLiteral("select * from lir") + QChar(0) + QStringLiteral(" where ID = 1"), ""},
        {"control characters in a name", QStringLiteral("select * from l\x01ir"), ""},
    };
    test::TestDatabase db(kLirTable);
    auto form = start(db);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errorBoxes.clear();
        form->EditHakuehto->setText(c.text);
        // The edit holds the whole text: nothing the user pasted is cut off.
        EXPECT_TRUE(form->EditHakuehto->text() == c.text)
            << "the edit holds " << form->EditHakuehto->text().size() << " of " << c.text.size()
            << " characters";
        form->ButtonHAE->click();
        ASSERT_EQ(errorBoxes.size(), 1) << "the statement must not run as another one";
        if (*c.message != '\0')
            EXPECT_EQ(errorBoxes[0], QString::fromUtf8(c.message));
        else
            EXPECT_GT(errorBoxes[0].size(), 1);
        EXPECT_LT(errorBoxes[0].size(), 4096) << "a message, not the statement";
        EXPECT_EQ(form->DBGrid1->model()->rowCount(), 3);
        EXPECT_EQ(form->fieldForm()->count(), 0);
        EXPECT_TRUE(form->EditHakuehto->text() == c.text);
    }
    // The window goes on: the next good statement restores every view.
    form->EditHakuehto->setText(QStringLiteral("select * from lir where ID < 3"));
    form->ButtonHAE->click();
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(form->fieldForm()->count(), 6);
    EXPECT_EQ(db.queryText("select count(*) from LIR"), "3");
}

// ---------------------------------------------------------------------------------------------
// Values the column cannot hold

TEST_F(WindowInput, TheGridStopsTypingAtTheColumnSize) {
    test::TestDatabase db(kLirTable);
    auto form = start(db);
    show(*form);
    typeInGrid(*form->DBGrid1, 0, 1, QString(50, u'z'));
    ASSERT_NE(form->DBGrid1->cellEditor(), nullptr);
    EXPECT_EQ(form->DBGrid1->cellEditor()->text(), QString(40, u'z'));
    QTest::keyClick(form->DBGrid1->cellEditor(), Qt::Key_Down);
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    EXPECT_EQ(db.queryText("select NIMI from LIR where ID = 1"), std::string(40, 'z'));
}

// A number beyond the integer its NUMERIC column is stored in is refused as it leaves the edit,
// naming the field and its range; the text stays for a correction, which then goes through.
TEST_F(WindowInput, ANumberBeyondItsColumnIsRefusedWhenItIsTyped) {
    test::TestDatabase db(kLirTable);
    const std::string before = db.queryText(kRowsQuery);
    auto form = start(db);
    show(*form);
    form->PageControl1->setCurrentIndex(1);
    DBEdit& palkka = formEdit(*form, QStringLiteral("PALKKA"));
    pasteInto(palkka, QStringLiteral("12345678901.25"), *form->EditHakuehto);
    ASSERT_EQ(errorBoxes.size(), 1);
    EXPECT_EQ(errorBoxes[0], QStringLiteral("12345678901.25 is not a valid value for field "
                                            "'PALKKA'. The allowed range is -21474836.48 to "
                                            "21474836.47."));
    EXPECT_TRUE(palkka.hasFocus());
    EXPECT_EQ(palkka.text(), QStringLiteral("12345678901.25"));
    ClientDataSet& cds = *form->ClientDataSetLir;
    EXPECT_EQ(cds.fieldByName(QStringLiteral("PALKKA")).displayText(), QStringLiteral("3250.00"));

    pasteInto(palkka, QStringLiteral("21474836.47"), *form->EditHakuehto);
    EXPECT_EQ(errorBoxes.size(), 1);
    form->ButtonUpdate->click();
    EXPECT_EQ(errorBoxes.size(), 1);
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_NE(db.queryText(kRowsQuery), before);
    EXPECT_EQ(db.queryText("select PALKKA from LIR where ID = 1"), "21474836.47");
}

// Texts that fit the edit (characters) but not the column (bytes of its character set): refused
// with the field's name when they are written into the field, before anything is sent; the
// control keeps the text for a correction.
TEST_F(WindowInput, TextsThatDoNotFitTheColumnAreRefusedWhenSet) {
    const struct {
        const char* name;
        const char* field;
        QString text;
        bool inGrid;
        QString message;
    } cases[] = {
        // 40 characters, 80 bytes: the column holds 40 bytes.
        {"non-ASCII string typed in the grid", "NIMI", QString(40, QChar(0xE4)), true,
         QStringLiteral(
             "Text is too long for field 'NIMI': 80 bytes in character set NONE, at most 40.")},
        {"char(10) typed in the form", "KOODI", QString(10, QChar(0x20AC)), false,
         QStringLiteral(
             "Text is too long for field 'KOODI': 30 bytes in character set NONE, at most 10.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(kLirTable);
        const std::string before = db.queryText(kRowsQuery);
        auto form = start(db);
        show(*form);
        ClientDataSet& cds = *form->ClientDataSetLir;
        const int column = cds.fieldByName(QString::fromUtf8(c.field)).index();
        if (c.inGrid) {
            typeInGrid(*form->DBGrid1, 0, column, c.text);
            QTest::keyClick(form->DBGrid1->cellEditor(), Qt::Key_Down);
            ASSERT_NE(form->DBGrid1->cellEditor(), nullptr);
            EXPECT_EQ(form->DBGrid1->cellEditor()->text(), c.text);
        } else {
            form->PageControl1->setCurrentIndex(1);
            DBEdit& edit = formEdit(*form, QString::fromUtf8(c.field));
            pasteInto(edit, c.text, *form->EditHakuehto);
            EXPECT_EQ(edit.text(), c.text);
        }
        ASSERT_EQ(errorBoxes.size(), 1);
        EXPECT_EQ(errorBoxes[0], c.message);
        EXPECT_EQ(cds.recNo(), 1);
        EXPECT_EQ(cds.changeCount(), 0);
        // The user gives up on the text: Escape brings the field's value back.
        if (c.inGrid) {
            QTest::keyClick(form->DBGrid1->cellEditor(), Qt::Key_Escape);
        } else {
            QTest::keyClick(&formEdit(*form, QString::fromUtf8(c.field)), Qt::Key_Escape);
            cds.cancel();
        }
        form->ButtonUpdate->click();
        EXPECT_EQ(errorBoxes.size(), 1);
        EXPECT_EQ(db.queryText(kRowsQuery), before);
    }
}

// A text longer than a line edit holds by default (32,767 characters) is shown whole in the
// field form, and a change to it writes all of it.
TEST_F(WindowInput, ALongTextInTheFieldFormIsNotCut) {
    test::TestDatabase db({"create table LIR (ID integer not null primary key, NIMI varchar(10), "
                           "MUISTIO blob sub_type 1)",
                           "insert into LIR values (1, 'a', null)"});
    db.run1("update LIR set MUISTIO = '" + std::string(30000, 'm') + "' || '" +
            std::string(10000, 'm') + "'");
    auto form = start(db);
    show(*form);
    form->PageControl1->setCurrentIndex(1);
    DBEdit& muistio = formEdit(*form, QStringLiteral("MUISTIO"));
    EXPECT_EQ(muistio.text().size(), 40000);
    muistio.setFocus();
    muistio.end(false);
    QTest::keyClicks(&muistio, QStringLiteral("X"));
    form->EditHakuehto->setFocus();
    form->ClientDataSetLir->post();
    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    EXPECT_EQ(db.queryText("select char_length(MUISTIO) || substring(MUISTIO from 39999) from LIR"),
              "40001mmX");
}

TEST_F(WindowInput, TextInNumericFieldsIsRefusedBeforeItReachesTheRow) {
    test::TestDatabase db(kLirTable);
    const std::string before = db.queryText(kRowsQuery);
    auto form = start(db);
    show(*form);
    ClientDataSet& cds = *form->ClientDataSetLir;
    form->PageControl1->setCurrentIndex(1);

    // Typed letters never enter a number edit.
    DBEdit& luku = formEdit(*form, QStringLiteral("LUKU"));
    luku.setFocus();
    luku.selectAll();
    QTest::keyClicks(&luku, QStringLiteral("a1b2"));
    EXPECT_EQ(luku.text(), QStringLiteral("12"));
    cds.cancel();

    // Pasted text is refused with the conversion's message when the edit is left.
    const struct {
        const char* field;
        const char* text;
        const char* message;
    } cases[] = {
        {"LUKU", "kaksi", "'kaksi' is not a valid integer value."},
        {"LUKU", "99999999999",
         "99999999999 is not a valid value for field 'LUKU'. The allowed range is -2147483648 to "
         "2147483647."},
        {"PALKKA", "12,5e", "'12,5e' is not a valid floating point value."},
        {"ID", "1 2", "'1 2' is not a valid integer value."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        errorBoxes.clear();
        pasteInto(formEdit(*form, QString::fromUtf8(c.field)), QString::fromUtf8(c.text),
                  *form->EditHakuehto);
        ASSERT_EQ(errorBoxes.size(), 1);
        EXPECT_EQ(errorBoxes[0], QString::fromUtf8(c.message));
        cds.cancel();
        EXPECT_EQ(cds.changeCount(), 0);
    }
    errorBoxes.clear();
    form->ButtonUpdate->click();
    EXPECT_TRUE(errorBoxes.isEmpty());
    EXPECT_EQ(db.queryText(kRowsQuery), before);
}

// ---------------------------------------------------------------------------------------------
// NULLs, non-ASCII and control characters

TEST_F(WindowInput, ARowOfNullsIsShownSavedLoadedAndApplied) {
    test::TestDatabase db(kLirTable);
    db.run1("insert into LIR (ID) values (4)");
    {
        auto form = start(db);
        show(*form);
        ClientDataSet& cds = *form->ClientDataSetLir;
        cds.last();
        EXPECT_EQ(form->DBGrid1->model()->rowCount(), 4);
        for (int column = 1; column < cds.fieldCount(); ++column) {
            SCOPED_TRACE(column);
            EXPECT_TRUE(cds.field(column).isNull());
            EXPECT_EQ(form->DBGrid1->model()->index(3, column).data().toString(), QString());
            EXPECT_EQ(form->fieldForm()->row(column).Edit->text(), QString());
        }
        // A row inserted through the grid with only its key, and an existing row emptied.
        form->DBGrid1->setFocus();
        QTest::keyClick(form->DBGrid1, Qt::Key_Down);
        typeInGrid(*form->DBGrid1, 4, 0, QStringLiteral("5"));
        QTest::keyClick(form->DBGrid1->cellEditor(), Qt::Key_Up);
        cds.first();
        cds.edit();
        for (int column = 1; column < cds.fieldCount(); ++column)
            cds.field(column).clear();
        cds.post();
        ASSERT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        ASSERT_EQ(cds.changeCount(), 2);
        form->ButtonUpdate->click();
        ASSERT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(cds.changeCount(), 0);
    }
    EXPECT_EQ(db.queryText(kRowsQuery),
              "1|-|-|-|-|-;2|Berg Bo|TKU-02|2890.50|8|-;3|Cedergren|-|-|-|Muuttanut;4|-|-|-|-|-;"
              "5|-|-|-|-|-");

    // The snapshot written at exit gives the NULLs back, and the HTML shows empty cells.
    auto form = start(db);
    ClientDataSet& xml = *form->ClientDataSetXML;
    ASSERT_TRUE(xml.active());
    ASSERT_EQ(xml.recordCount(), 5);
    xml.first();
    for (int row = 0; row < 5; ++row, xml.next()) {
        SCOPED_TRACE(row);
        const bool allNull = row == 0 || row >= 3;
        for (int column = 1; column < xml.fieldCount(); ++column) {
            if (allNull) {
                EXPECT_TRUE(xml.field(column).isNull()) << column;
            }
        }
    }
    const QStringList lines = form->MemoHTML->lines();
    ASSERT_EQ(lines.size(), 8);
    const QString nullRow = QStringLiteral(
        "<TR Align=\"left\"><TD>%1</TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD></TR>");
    EXPECT_EQ(lines[2], nullRow.arg(1));
    EXPECT_EQ(lines[5], nullRow.arg(4));
    EXPECT_EQ(lines[6], nullRow.arg(5));
}

TEST_F(WindowInput, NonAsciiAndControlCharactersSurviveTheApplyAndTheSnapshot) {
    // Texts as their UTF-8 bytes reach the table (character set NONE) and come back unchanged.
    const QString values[] = {
        QStringLiteral("Äiti ja Ötökkä ŽČ €"),
        QString::fromUtf8("日本語 – ‘quotes’ \xF0\x9F\x98\x80"),
        QStringLiteral("tab\there, line\nfeed, cr\rlf"),
        QStringLiteral("bell\x07 esc\x1B unit\x1F del\x7F"),
        QStringLiteral("<&amp;> \"' ]]>"),
        QStringLiteral("  leading and trailing blanks  "),
    };
    test::TestDatabase db(kLirTable);
    {
        auto form = start(db);
        ClientDataSet& cds = *form->ClientDataSetLir;
        int id = 10;
        for (const QString& value : values) {
            cds.append();
            cds.fieldByName(QStringLiteral("ID")).setText(QString::number(id++));
            cds.fieldByName(QStringLiteral("HUOM")).setText(value);
            cds.post();
        }
        form->ButtonUpdate->click();
        ASSERT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        int i = 10;
        for (const QString& value : values) {
            SCOPED_TRACE(i);
            EXPECT_EQ(db.queryText("select HUOM from LIR where ID = " + std::to_string(i++)),
                      value.toStdString());
        }
        // Read back from the database into the window.
        form->ButtonHAE->click();
        ASSERT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        cds.last();
        EXPECT_EQ(cds.fieldByName(QStringLiteral("HUOM")).displayText(), values[5]);
    }
    // Saved at exit, loaded at the next start.
    auto form = start(db);
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    ClientDataSet& xml = *form->ClientDataSetXML;
    ASSERT_TRUE(xml.active());
    ASSERT_EQ(xml.recordCount(), 9);
    xml.setRecNo(4);
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_EQ(xml.fieldByName(QStringLiteral("HUOM")).displayText(), value);
        xml.next();
    }
}

// Through the whole program: columns of declared character sets and NONE in the installation's
// TextEncoding show their texts, an Update writes each column's own bytes, a text that does not
// decode goes back untouched, and lir.xml keeps the texts (and those bytes) for the next start.
TEST_F(WindowInput, TextsOfEveryCharacterSetReachTheDatabaseAndTheSnapshotExactly) {
    test::TestDatabase db({"create table LIR (ID integer not null primary key, "
                           "NIMI varchar(20) character set ISO8859_1, "
                           "KOODI char(10) character set WIN1251, HUOM varchar(20))",
                           // HUOM: a WIN1252 'Ä' and a byte WIN1252 leaves undefined.
                           "insert into LIR values (1, '\xC4iti', '\xCC\xE8\xF0', '\xC4\x81')"});
    const auto bytes = [&db](const char* column) {
        return db.queryText(std::string("select cast(") + column +
                            " as varchar(40) character set octets) from LIR");
    };
    {
        InstallationSettings settings = settingsFor(db);
        settings.textEncoding = QStringLiteral("WIN1252");
        auto form = std::make_unique<TFormLirko>(settings);
        form->FormCreate();
        errorBoxes.clear();
        ClientDataSet& cds = *form->ClientDataSetLir;
        EXPECT_EQ(cds.fieldByName(QStringLiteral("NIMI")).displayText(), QStringLiteral("Äiti"));
        EXPECT_EQ(cds.fieldByName(QStringLiteral("KOODI")).displayText(), QStringLiteral("Мир"));
        EXPECT_EQ(cds.fieldByName(QStringLiteral("HUOM")).displayText(),
                  QStringLiteral("\\xC4\\x81"));
        cds.edit();
        cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Ääkkö"));
        cds.fieldByName(QStringLiteral("KOODI")).setText(QStringLiteral("Привет"));
        cds.post();
        form->ButtonUpdate->click();
        ASSERT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(bytes("NIMI"), "\xC4\xE4kk\xF6");
        EXPECT_EQ(bytes("KOODI"), "\xCF\xF0\xE8\xE2\xE5\xF2    ");
        EXPECT_EQ(bytes("HUOM"), "\xC4\x81");
    }
    // The texts as text; the bytes that did not decode as base64 behind the mark FF.
    QFile file(lirXml());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<V>Ääkkö</V><V>Привет</V><V encoding=\"base64\">/8SB</V>")))
        << xml.toStdString();
    auto form = start(db);
    ClientDataSet& snapshot = *form->ClientDataSetXML;
    ASSERT_TRUE(snapshot.active());
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("NIMI")).displayText(), QStringLiteral("Ääkkö"));
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("KOODI")).displayText(),
              QStringLiteral("Привет"));
    EXPECT_EQ(snapshot.fieldByName(QStringLiteral("HUOM")).displayText(),
              QStringLiteral("\\xC4\\x81"));
}

// ---------------------------------------------------------------------------------------------
// Size

TEST_F(WindowInput, AResultOfAThousandColumns) {
    constexpr int kColumns = 1000;
    std::string create = "create table LIR (ID integer not null primary key, NIMI varchar(10)";
    std::string values = "1, 'eka'";
    for (int c = 3; c <= kColumns; ++c) {
        create += ", C" + std::to_string(c) + " integer";
        values += ", " + std::to_string(c);
    }
    test::TestDatabase db({create + ")", "insert into LIR values (" + values + ")"});
    {
        auto form = start(db);
        EXPECT_TRUE(errorBoxes.isEmpty());
        EXPECT_EQ(form->fieldForm()->count(), 20);
        EXPECT_EQ(form->fieldForm()->row(19).Edit->dataField(), QStringLiteral("C20"));
        EXPECT_EQ(form->DBGrid1->model()->columnCount(), kColumns);
        EXPECT_EQ(form->DBGrid1->model()->index(0, kColumns - 1).data().toString(),
                  QStringLiteral("1000"));
        ClientDataSet& cds = *form->ClientDataSetLir;
        cds.edit();
        cds.fieldByName(QStringLiteral("C999")).setText(QStringLiteral("-999"));
        cds.post();
        form->ButtonUpdate->click();
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(db.queryText("select C999 from LIR"), "-999");
    }
    auto form = start(db);
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    ClientDataSet& xml = *form->ClientDataSetXML;
    ASSERT_TRUE(xml.active());
    EXPECT_EQ(xml.fieldCount(), kColumns);
    EXPECT_EQ(form->DBGrid2->model()->columnCount(), kColumns);
    xml.first();
    EXPECT_EQ(xml.fieldByName(QStringLiteral("C1000")).displayText(), QStringLiteral("1000"));
    EXPECT_EQ(xml.fieldByName(QStringLiteral("C999")).displayText(), QStringLiteral("-999"));
    const QStringList lines = form->MemoHTML->lines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1].count(QStringLiteral("<TH>")), kColumns);
}

// The snapshot is written directly by the snapshot writer: the database need not hold the rows.
TEST_F(WindowInput, AMillionRowSnapshotLoadsAtStart) {
    constexpr int kRows = 1'000'000;
    {
        DataPacket packet;
        packet.fields = {
            FieldDef{QStringLiteral("ID"), FieldType::ftInteger, 0, 0, 0, true, false},
            FieldDef{QStringLiteral("NIMI"), FieldType::ftString, 40, 0, 0, false, false},
        };
        packet.rows.reserve(kRows);
        RecordWriter writer(2);
        for (int i = 1; i <= kRows; ++i) {
            writer.setInt(0, i);
            writer.setBytes(1, "rivi " + std::to_string(i));
            packet.rows.push_back(Row{writer.finish(), nullptr});
        }
        snapshot::writePacketFile(snapshot::DataPacketSource(packet), lirXml(),
                                  DataPacketFormat::Xml);
    }
    test::TestDatabase db(kLirTable);
    auto form = start(db);
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    ClientDataSet& xml = *form->ClientDataSetXML;
    ASSERT_TRUE(xml.active());
    EXPECT_EQ(xml.recordCount(), kRows);
    EXPECT_EQ(form->DBGrid2->model()->rowCount(), kRows);
    // The HTML shows the first 20 rows; the rendering leaves the cursor on row 21.
    const QStringList lines = form->MemoHTML->lines();
    ASSERT_EQ(lines.size(), 23);
    EXPECT_EQ(lines[21], QStringLiteral("<TR Align=\"left\"><TD>20</TD><TD>rivi 20</TD></TR>"));
    EXPECT_EQ(xml.recNo(), 21);
    EXPECT_EQ(form->DBGrid2->currentIndex().row(), 20);
    xml.last();
    EXPECT_EQ(xml.fieldByName(QStringLiteral("NIMI")).displayText(),
              QStringLiteral("rivi 1000000"));
}

} // namespace
} // namespace lirko
