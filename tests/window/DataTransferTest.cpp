// CSV import and the exports through the grid's menu on a real database: files written and read
// back, the database read back after "&Update".
#include "app/LirkoForm.h"
#include "components/controls/DBGrid.h"
#include "components/progress/ProgressWindow.h"
#include "components/transfer/CsvExport.h"
#include "components/transfer/CsvImport.h"
#include "data/dataset/ClientDataSet.h"
#include "support/MenuItems.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace lirko {
namespace {

using enum test::LirColumn;

// The import's questions answered on the real dialog: the file, then what `choose` sets.
class ImportAnswers : public CsvImportQuestions {
public:
    QString path;
    // May be empty, in which case settle leaves the dialog at the settings it guessed from the
    // file.
    std::function<void(CsvImportDialog&)> choose;
    int dialogs = 0;
    QString problem; // what the dialog said of the file
    std::vector<ImportResult> reports;
    QString fileName(QWidget*) override { return path; }
    // Runs the case's choices on the dialog and accepts it by returning true. The problem text is
    // read after the choices, so it reflects the final settings and not the first guess.
    bool settle(CsvImportDialog& dialog) override {
        ++dialogs;
        if (choose)
            choose(dialog);
        problem = dialog.problem();
        return true;
    }
    void reportSkipped(QWidget*, const ImportResult& result) override { reports.push_back(result); }
};

// Answers the export's questions without a dialog and keeps what was asked: the name suggested for
// the file and the size of the selected range. The path set by the test is returned for whichever
// format is exported.
class ExportAnswers : public CsvExportQuestions {
public:
    QString path;
    QString suggested;
    // A test changes this to Shown to have the whole grid exported although a range is selected.
    Rows rangeAnswer = Rows::Range;
    QString rangeAsked; // "rows x columns" of the last range asked about
    Rows rowsOrRange(QWidget*, int, int, int rows, int columns) override {
        rangeAsked = QStringLiteral("%1x%2").arg(rows).arg(columns);
        return rangeAnswer;
    }
    QString fileName(QWidget*) override { return path; }
    QString fileNameFor(QWidget*, const ExportFormat&, const QString& name) override {
        suggested = name;
        return path;
    }
    Rows rows(QWidget*, int, int) override { return Rows::Shown; }
};

class DataTransferTest : public test::WindowFixture {
protected:
    // The import and export code gets plain pointers to members of this fixture, so TearDown has
    // to reset both before the fixture object goes.
    void SetUp() override {
        WindowFixture::SetUp();
        setCsvImportQuestions(&imports);
        setCsvExportQuestions(&exports);
    }
    void TearDown() override {
        setCsvImportQuestions(nullptr);
        setCsvExportQuestions(nullptr);
        WindowFixture::TearDown();
    }
    // Also points the import at the file just written. The file is closed when the function
    // returns, so its bytes are on disk before an import reads it; a second call with the same
    // name replaces the content.
    void writeFile(const QString& name, const QByteArray& bytes) {
        imports.path = workDir.filePath(name);
        QFile file(imports.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    // Builds the main grid's menu anew for each call and triggers the item by caption, so a test
    // takes the same way as a user. The import and export questions are then answered by the two
    // objects below.
    bool fromMenu(TFormLirko& form, const char* caption) {
        return test::triggerItem(form.DBGrid1->createContextMenu(nullptr),
                                 QString::fromUtf8(caption));
    }
    ImportAnswers imports;
    ExportAnswers exports;
};

TEST_F(DataTransferTest, ImportedLinesArePendingChangesThatUpdateWrites) {
    const struct {
        const char* name;
        QByteArray file;
        std::function<void(CsvImportDialog&)> choose;
        const char* rows; // in the database after "&Update"
        // The pending changes after the import; together with choose it also picks out the by-key
        // case in the loop.
        int changes;
        // The start of the expected error box, or in the by-key case the full text of the first
        // skipped line. Empty means that no box may appear.
        const char* error;
    } cases[] = {
        {"by name with a header, every line a new row, semicolons guessed",
         "\xef\xbb\xbf"
         "huom;\"NIMI\";id\r\nuusi;Uusi Ulla;6\r\n;\"Seppo; S\";7\r\n",
         {},
         "1|Aalto Aino|HKI-01|Arkkitehti / 2|Bäckström Björn|TKU-02|<null> / "
         "3|Čelić Željko|<null>|Muuttanut / 6|Uusi Ulla|<null>|uusi / 7|Seppo; S|<null>|<null>",
         2,
         ""},
        {"by key: a line with an ID changes that row, another is new",
         "ID,NIMI,KOODI,HUOM\n2,Bäckström Björn,TKU-99,\"kaksi\nriviä\"\n8,Kahdeksas,X,\n",
         [](CsvImportDialog& dialog) { dialog.byKeyButton()->setChecked(true); },
         "1|Aalto Aino|HKI-01|Arkkitehti / 2|Bäckström Björn|TKU-99|kaksi\nriviä / "
         "3|Čelić Željko|<null>|Muuttanut / 8|Kahdeksas|X|<null>",
         2, "Line 5: Field 'ID' must have a value"},
        {"without a header, in field order, a column left out", "9,Yhdeksäs,K9,1.5,pois\n",
         [](CsvImportDialog& dialog) {
             // The file's first line is data here, so columns map to fields by position. Column 4,
             // counted from 0, holds "pois" and would land in HUOM; -1 leaves it out, and HUOM
             // reads <null> in the expected rows.
             dialog.headerBox()->setChecked(false);
             dialog.setColumnField(4, -1);
         },
         "1|Aalto Aino|HKI-01|Arkkitehti / 2|Bäckström Björn|TKU-02|<null> / "
         "3|Čelić Željko|<null>|Muuttanut / 9|Yhdeksäs|K9|<null>",
         1, ""},
        {"the first failure names line and column and imports nothing",
         "ID,NIMI,PALKKA\n10,A,1.00\n11,B,paljon\n",
         {},
         "1|Aalto Aino|HKI-01|Arkkitehti / 2|Bäckström Björn|TKU-02|<null> / "
         "3|Čelić Željko|<null>|Muuttanut",
         0,
         "Line 3, column PALKKA: 'paljon' is not a valid"},
        {"a WIN1252 file in its encoding",
         "ID,NIMI\n12,B\xe4"
         "ckstr\xf6"
         "m\n",
         [](CsvImportDialog& dialog) {
             // The bytes e4 and f6 are ä and ö in WIN1252, but do not form valid UTF-8 in this
             // file, so the encoding has to be picked for the name to arrive as "Bäckström".
             dialog.encodingBox()->setCurrentIndex(dialog.encodingBox()->findText("WIN1252"));
         },
         "1|Aalto Aino|HKI-01|Arkkitehti / 2|Bäckström Björn|TKU-02|<null> / "
         "3|Čelić Željko|<null>|Muuttanut / 12|Bäckström|<null>|<null>",
         1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(test::kWindowLirTable);
        auto form = start(db);
        // A start can put up a box of its own, as when lir.xml is missing; clearing here leaves
        // just the import's boxes to be counted.
        errorBoxes.clear();
        writeFile(QStringLiteral("in.csv"), c.file);
        imports.choose = c.choose;
        // True for the second case alone: the first also has two changes but no choose, and the
        // others with a choose have one change. A new case with a choose and two changes would be
        // taken for a by-key case as well.
        const bool byKey = static_cast<bool>(c.choose) && c.changes == 2;
        if (byKey) {
            // A line of a new row without NIMI is left out and counted, on request.
            imports.choose = [choose = c.choose](CsvImportDialog& dialog) {
                choose(dialog);
                dialog.skipFailedBox()->setChecked(true);
            };
            writeFile(QStringLiteral("in.csv"), QByteArray(c.file).append(",,\n"));
        }
        ASSERT_TRUE(fromMenu(*form, "Import CSV..."));
        EXPECT_EQ(imports.problem, QString());
        ClientDataSet& cds = *form->ClientDataSetLir;
        // The import changes the dataset alone; the database stays as it was until the click on
        // ButtonUpdate further down.
        EXPECT_EQ(cds.changeCount(), c.changes);
        if (byKey) {
            ASSERT_EQ(imports.reports.size(), 1u);
            EXPECT_EQ(imports.reports[0].skipped, 1);
            EXPECT_EQ(imports.reports[0].firstSkipped, QString::fromUtf8(c.error));
            imports.reports.clear();
        } else if (*c.error != '\0') {
            ASSERT_EQ(errorBoxes.size(), 1);
            EXPECT_TRUE(errorBoxes[0].startsWith(QString::fromUtf8(c.error)))
                << errorBoxes[0].toStdString();
        } else {
            EXPECT_EQ(errorBoxes, QStringList());
        }
        // One undo step takes the import back; a second import puts it in again.
        if (c.changes > 0) {
            ASSERT_TRUE(cds.undo());
            EXPECT_EQ(cds.changeCount(), 0);
            ASSERT_TRUE(fromMenu(*form, "Import CSV..."));
        }
        // Clicked for the failed import too: with no pending changes the update must leave the
        // three original rows as they were.
        form->ButtonUpdate->click();
        EXPECT_EQ(cds.changeCount(), 0);
        EXPECT_EQ(db.queryText(test::kLirRowsSql), c.rows);
    }
}

TEST_F(DataTransferTest, ALongFileShowsItsProgressAndCancelKeepsNothingOfIt) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    form->show();
    errorBoxes.clear();
    QByteArray file = "ID,NIMI\n";
    // 200,000 rows, with IDs from 10 to 200,009, so none collides with the three rows of the
    // table.
    for (int id = 10; id < 200'010; ++id)
        file += QByteArray::number(id) + ",Rivi " + QByteArray::number(id) + '\n';
    writeFile(QStringLiteral("long.csv"), file);
    // The user: waits for the progress window, then chooses Cancel. Each look at the clock
    // takes a millisecond, so the work is long on any machine.
    qint64 now = 0;
    // The clock is shared by all progress windows, so the guard below puts the real one back, even
    // when an assertion leaves the test early. The guard is declared after now and therefore runs
    // before the captured variable is gone.
    ProgressWindow::setClock([&now] { return ++now; });
    const auto realClock = qScopeGuard([] { ProgressWindow::setClock({}); });
    bool cancelled = false;
    // The import runs inside fromMenu and does not return until it ends, so the timer can fire
    // just when the import lets events through. A click that arrives proves that the window stays
    // responsive.
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
        // The window does not exist when the timer starts, so it is looked up on each tick. The
        // flag keeps a later tick from clicking again while the import winds down.
        for (ProgressWindow* window : form->findChildren<ProgressWindow*>()) {
            if (!window->isVisible() || cancelled)
                continue;
            cancelled = true;
            window->findChild<QPushButton*>()->click();
        }
    });
    user.start();
    ASSERT_TRUE(fromMenu(*form, "Import CSV..."));
    user.stop();
    EXPECT_TRUE(cancelled);
    ClientDataSet& cds = *form->ClientDataSetLir;
    // Rows taken in before the cancel must be gone again, and no undo step may remain that would
    // bring them back.
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(cds.recordCount(), 3);
    EXPECT_FALSE(cds.canUndo());
    // Cancelling is the user's choice and must not be reported as an error.
    EXPECT_EQ(errorBoxes, QStringList());
}

TEST_F(DataTransferTest, AnExportedCsvFileImportsBackIntoTheEmptiedTable) {
    test::TestDatabase db(test::kWindowLirTable);
    const std::string before = db.queryText(test::kLirRowsSql);
    auto form = start(db);
    errorBoxes.clear();
    ClientDataSet& cds = *form->ClientDataSetLir;
    exports.path = workDir.filePath(QStringLiteral("rows.csv"));
    ASSERT_TRUE(fromMenu(*form, "Export as CSV..."));
    EXPECT_EQ(exports.suggested, QStringLiteral("lir.csv"));
    // Ends because each deletion leaves the cursor on a remaining record until the dataset is
    // empty; the rows leave the database with the update below.
    while (!cds.isEmpty())
        cds.deleteRecord();
    form->ButtonUpdate->click();
    // With no rows left the query gives a null, which reads as "<null>" and not as an empty text.
    EXPECT_EQ(db.queryText(test::kLirRowsSql), "<null>");
    imports.path = exports.path;
    ASSERT_TRUE(fromMenu(*form, "Import CSV..."));
    // The table was emptied, so the three lines of the file come in as three new rows.
    EXPECT_EQ(cds.changeCount(), 3);
    form->ButtonUpdate->click();
    EXPECT_EQ(errorBoxes, QStringList());
    EXPECT_EQ(db.queryText(test::kLirRowsSql), before);
    // The same file again, as the export writes it.
    form->ButtonHAE->click();
    ASSERT_TRUE(fromMenu(*form, "Export as CSV..."));
    imports.path = workDir.filePath(QStringLiteral("again.csv"));
    // The first file is moved aside because the next export writes to the same path. The two are
    // then compared byte for byte, so an export of unchanged rows has to be repeatable.
    QFile::rename(exports.path, imports.path);
    exports.path = workDir.filePath(QStringLiteral("rows.csv"));
    ASSERT_TRUE(fromMenu(*form, "Export as CSV..."));
    EXPECT_EQ(readFile(exports.path), readFile(imports.path));
}

TEST_F(DataTransferTest, JsonExportWritesTheRowsAsObjects) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    exports.path = workDir.filePath(QStringLiteral("rows.json"));
    ASSERT_TRUE(fromMenu(*form, "Export as JSON..."));
    EXPECT_EQ(exports.suggested, QStringLiteral("lir.json"));
    const QByteArray text = readFile(exports.path);
    // Checked as text because parsing would hide the form of the number: 3250.00 and 3250 give the
    // same double, but the export must keep the two decimals.
    EXPECT_TRUE(text.startsWith("[\n{\"ID\":1,\"NIMI\":\"Aalto Aino\",\"KOODI\":\"HKI-01\","
                                "\"PALKKA\":3250.00,\"HUOM\":\"Arkkitehti\"},\n"))
        << text.toStdString();
    // Parsing proves that the whole text is valid JSON; on a syntax error the array is empty and
    // the size check stops the test.
    const QJsonArray rows = QJsonDocument::fromJson(text).array();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1).toObject().value(QStringLiteral("PALKKA")).toDouble(), 2890.5);
    // True for a written null only: a key left out would give an undefined value, for which isNull
    // is false.
    EXPECT_TRUE(rows.at(1).toObject().value(QStringLiteral("HUOM")).isNull());
    EXPECT_EQ(rows.at(2).toObject().value(QStringLiteral("NIMI")).toString(),
              QString::fromUtf8("Čelić Željko"));
}

// The SQL export is a script that isql-fb runs back into the emptied table: the same rows.
TEST_F(DataTransferTest, AnExportedSqlScriptRunsBackIntoTheEmptiedTable) {
    test::TestDatabase db(test::kWindowLirTable);
    const std::string before = db.queryText(test::kLirRowsSql);
    auto form = start(db);
    errorBoxes.clear();
    exports.path = workDir.filePath(QStringLiteral("rows.sql"));
    ASSERT_TRUE(fromMenu(*form, "Export as SQL..."));
    EXPECT_EQ(exports.suggested, QStringLiteral("lir.sql"));
    const QByteArray script = readFile(exports.path);
    EXPECT_TRUE(script.startsWith("INSERT INTO lir (ID, NIMI, KOODI, PALKKA, HUOM) VALUES (1, "
                                  "'Aalto Aino', 'HKI-01', 3250.00, 'Arkkitehti');\n"))
        << script.toStdString();
    EXPECT_TRUE(script.endsWith(");\nCOMMIT;\n")) << script.toStdString();
    // The window goes before the table is emptied and the script runs, so the rows read back at
    // the end come from the script and not from a pending change.
    form.reset();

    db.run1("delete from LIR");
    QProcess isql;
    // With -bail isql stops at the first failing statement and reports it in its exit code, which
    // is checked below; without it the script would run on past an error.
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"),
                QStringLiteral("SYSDBA"), QStringLiteral("-i"), exports.path,
                QString::fromStdString(db.path())});
    // Also false when isql-fb could not be started, so a missing program fails here and not at the
    // exit code.
    ASSERT_TRUE(isql.waitForFinished(60'000));
    EXPECT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
    EXPECT_EQ(db.queryText(test::kLirRowsSql), before);
    EXPECT_EQ(errorBoxes, QStringList());
}

// The page XML's rows have no table: no SQL export there.
TEST_F(DataTransferTest, TheSnapshotsRowsHaveNoSqlExport) {
    test::TestDatabase db(test::kWindowLirTable);
    { start(db)->FormDestroy(); }
    // The window before this one wrote lir.xml in its FormDestroy, so this start finds a snapshot
    // whose rows the second grid can show.
    auto form = start(db);
    // Made without a parent widget, so the test has to own the menu and delete it.
    const std::unique_ptr<QMenu> menu(form->DBGrid2->createContextMenu(nullptr));
    QStringList captions;
    // Menu texts may carry a shortcut after a tab; just the part before it is the caption.
    for (const QAction* action : menu->actions())
        captions << action->text().section(u'\t', 0, 0);
    // Finding the JSON item shows that the captions were read properly, which gives the missing
    // SQL item below its meaning.
    EXPECT_TRUE(captions.contains(QStringLiteral("Export as JSON...")))
        << captions.join(u',').toStdString();
    EXPECT_FALSE(captions.contains(QStringLiteral("Export as SQL...")));
}

// Several cells selected: the export asks, and writes just those cells, or the rows shown.
TEST_F(DataTransferTest, ASelectedRangeIsExportedAsItsOwnCells) {
    test::TestDatabase db(test::kWindowLirTable);
    auto form = start(db);
    DBGrid& grid = *form->DBGrid1;
    grid.setCurrentIndex(grid.model()->index(1, test::kNimi));
    // Moving the current cell changes the selection as well, so it is done first and
    // ClearAndSelect then sets the exact block: rows 1 and 2, counted from 0, in the columns NIMI
    // and KOODI.
    grid.selectionModel()->select(
        QItemSelection(grid.model()->index(1, test::kNimi), grid.model()->index(2, test::kKoodi)),
        QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(grid.selectedRange(), (CellRange{1, 2, test::kNimi, test::kKoodi}));
    exports.path = workDir.filePath(QStringLiteral("cells.csv"));
    ASSERT_TRUE(fromMenu(*form, "Export as CSV..."));
    EXPECT_EQ(exports.rangeAsked, QStringLiteral("2x2"));
    // The header names the selected columns alone. The null KOODI of the third row becomes an
    // empty field, so its line ends in a comma.
    EXPECT_EQ(readFile(exports.path),
              QByteArray("NIMI,KOODI\r\nBäckström Björn,TKU-02\r\nČelić Željko,\r\n"));
    exports.path = workDir.filePath(QStringLiteral("cells.sql"));
    ASSERT_TRUE(fromMenu(*form, "Export as SQL..."));
    // A null has to be spelled NULL here, since '' would put an empty string into the table. The
    // column list shrinks to the selected columns.
    EXPECT_EQ(readFile(exports.path),
              QByteArray("INSERT INTO lir (NIMI, KOODI) VALUES ('Bäckström Björn', 'TKU-02');\n"
                         "INSERT INTO lir (NIMI, KOODI) VALUES ('Čelić Željko', NULL);\n"
                         "COMMIT;\n"));
    // The selection stays in place; with this answer the export must ignore it and write all five
    // columns, beginning with the row of ID 1.
    exports.rangeAnswer = CsvExportQuestions::Rows::Shown;
    exports.path = workDir.filePath(QStringLiteral("rows.csv"));
    ASSERT_TRUE(fromMenu(*form, "Export as CSV..."));
    EXPECT_TRUE(readFile(exports.path).startsWith("ID,NIMI,KOODI,PALKKA,HUOM\r\n1,"));
    EXPECT_EQ(errorBoxes.size(), 1) << "only the start's missing lir.xml";
}

} // namespace
} // namespace lirko
