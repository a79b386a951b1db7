// Closing the window with work that is not in the database: the question, what each answer
// leaves in the database and in lir.xml, and the same exit unasked, as a termination signal
// ends the program.
#include "components/dialogs/CloseQuestion.h"

#include "app/LirkoForm.h"
#include "components/application/Application.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace lirko {
namespace {

class CloseQuestionTest : public test::WindowFixture {
protected:
    // What the question was asked with; the hook answers with `answer`.
    std::optional<snapshot::ExitPending> asked;
    CloseChoice answer;

    void SetUp() override {
        WindowFixture::SetUp();
        setCloseQuestionHook([this](const snapshot::ExitPending& pending) {
            EXPECT_FALSE(asked) << "asked twice";
            asked = pending;
            return answer;
        });
    }
    void TearDown() override {
        setCloseQuestionHook({});
        WindowFixture::TearDown();
    }
};

TEST_F(CloseQuestionTest, EachAnswerLeavesTheDatabaseTheFileAndTheWindowAsItSays) {
    test::TestDatabase db(test::kWindowLirTable);
    struct Case {
        const char* name;
        bool change;
        CloseAnswer answer;
        bool closes;
        const char* nimiInDatabase;
        int changesInFile;
    };
    const Case cases[] = {
        {"nothing pending: closes unasked", false, CloseAnswer::Cancel, true, "Aalto Aino", 0},
        {"Cancel: the window and the change stay", true, CloseAnswer::Cancel, false, "Aalto Aino",
         1},
        {"Close: the change is kept in lir.xml only", true, CloseAnswer::Close, true, "Aalto Aino",
         1},
        {"Apply: the change is sent, then the window closes", true, CloseAnswer::Apply, true,
         "Muutettu", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.reset();
        answer = {c.answer, snapshot::WriteBack::AsBefore};
        {
            auto form = start(db);
            errorBoxes.clear(); // the first start's word about the missing file
            if (c.change)
                changeNimi(*form->ClientDataSetLir, QStringLiteral("Muutettu"));
            EXPECT_EQ(closeBox(*form), c.closes);
            EXPECT_EQ(asked.has_value(), c.change);
            if (asked) {
                EXPECT_EQ(asked->changeCount, 1);
                EXPECT_TRUE(asked->rowNotSaved.isEmpty());
                EXPECT_FALSE(asked->snapshotChanged);
            }
            EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
            // The window that stayed goes as at the end of any run.
        }
        EXPECT_EQ(db.queryText("select NIMI from LIR where ID = 1"), c.nimiInDatabase);
        auto check = start(db);
        ASSERT_TRUE(check->ClientDataSetXML->active());
        EXPECT_EQ(check->ClientDataSetXML->changeCount(), c.changesInFile);
        db.run1("update LIR set NIMI = 'Aalto Aino' where ID = 1");
    }
}

TEST_F(CloseQuestionTest, AnApplyThatFailsShowsItsErrorAndTheWindowStays) {
    test::TestDatabase db(test::kWindowLirTable);
    answer = {CloseAnswer::Apply, snapshot::WriteBack::AsBefore};
    auto form = start(db);
    errorBoxes.clear();
    ClientDataSet& cds = *form->ClientDataSetLir;
    cds.append();
    cds.fieldByName(QStringLiteral("ID")).setText(QStringLiteral("1")); // the key of a row
    cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Kaksoiskappale"));
    cds.post();
    EXPECT_FALSE(closeBox(*form));
    ASSERT_EQ(errorBoxes.size(), 1);
    EXPECT_TRUE(errorBoxes.front().contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY")))
        << errorBoxes.front().toStdString();
    EXPECT_EQ(cds.changeCount(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(db.queryText("select count(*) from LIR"), "3");
}

// A row changed, another deleted, and a new current row whose required NIMI is empty: the new
// row cannot be saved. It loses its edit; the change and the deletion are kept in the file.
TEST_F(CloseQuestionTest, ARowThatCannotBeSavedCostsOnlyItsOwnEdit) {
    test::TestDatabase db(test::kWindowLirTable);
    const struct {
        const char* name;
        bool closeBox; // else the window goes unasked, as a termination signal ends it
    } cases[] = {{"Close in the question", true}, {"a termination signal", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked.reset();
        answer = {CloseAnswer::Close, snapshot::WriteBack::AsBefore};
        test::WarningRecorder warnings;
        {
            auto form = start(db);
            ClientDataSet& cds = *form->ClientDataSetLir;
            changeNimi(cds, QStringLiteral("Muutettu"));
            cds.next();
            cds.deleteRecord();
            cds.append();
            cds.fieldByName(QStringLiteral("ID")).setText(QStringLiteral("99"));
            if (c.closeBox) {
                EXPECT_TRUE(closeBox(*form));
                ASSERT_TRUE(asked);
                EXPECT_EQ(asked->changeCount, 3);
                EXPECT_EQ(asked->rowNotSaved, "Field 'NIMI' must have a value");
            }
        }
        EXPECT_EQ(asked.has_value(), c.closeBox);
        EXPECT_TRUE(warnings.contains(QStringLiteral("the current row's edit was dropped, the "
                                                     "rest is saved: Field 'NIMI' must have a "
                                                     "value")))
            << warnings.text();
        EXPECT_FALSE(warnings.contains(QStringLiteral("not saved"))) << warnings.text();
        auto check = start(db);
        ClientDataSet& xml = *check->ClientDataSetXML;
        ASSERT_TRUE(xml.active());
        EXPECT_EQ(xml.changeCount(), 2);
        EXPECT_EQ(xml.recordCount(), 2);
        xml.first();
        EXPECT_EQ(xml.fieldByName(QStringLiteral("NIMI")).displayText(), "Muutettu");
        xml.next();
        EXPECT_EQ(xml.fieldByName(QStringLiteral("ID")).displayText(), "3");
        EXPECT_EQ(db.queryText("select count(*) from LIR"), "3");
    }
}

// The question only asks: a row still in edit counts as a change, and Cancel leaves it in edit
// as it was, posted by nothing (no change-log entry).
TEST_F(CloseQuestionTest, CancelLeavesARowInEditAsItWas) {
    test::TestDatabase db(test::kWindowLirTable);
    answer = {CloseAnswer::Cancel, snapshot::WriteBack::AsBefore};
    auto form = start(db);
    errorBoxes.clear();
    ClientDataSet& cds = *form->ClientDataSetLir;
    cds.first();
    cds.edit();
    cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Kesken"));
    EXPECT_FALSE(closeBox(*form));
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->changeCount, 1);
    EXPECT_TRUE(asked->rowNotSaved.isEmpty());
    EXPECT_EQ(cds.state(), DataSetState::dsEdit);
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(cds.fieldByName(QStringLiteral("NIMI")).displayText(), QStringLiteral("Kesken"));
    // The edit goes on, and its post is the change.
    cds.post();
    EXPECT_EQ(cds.changeCount(), 1);
    form->ClientDataSetLir->revertAll();
}

// The page "XML" and the cache both have something to keep: the answer decides which is
// written; unasked, the order of before holds and standard error says what was not written.
TEST_F(CloseQuestionTest, ThePageXmlOrTheCacheIsWrittenAsChosen) {
    test::TestDatabase db(test::kWindowLirTable);
    struct Case {
        const char* name;
        bool changeCache;
        std::optional<snapshot::WriteBack> choice; // none: the window goes unasked
        const char* firstNimiInFile;
        const char* warning; // part of the line on standard error; none when nothing is said
    };
    const Case cases[] = {
        {"both changed, the page chosen", true, snapshot::WriteBack::Snapshot, "Sivu", nullptr},
        {"both changed, the cache chosen", true, snapshot::WriteBack::Cache, "Kysely", nullptr},
        {"the page changed, the rows of the query chosen", false, snapshot::WriteBack::Cache,
         "Aalto Aino", nullptr},
        {"both changed, unasked: the cache's changes win", true, std::nullopt, "Kysely",
         "the changes on the page XML were not written back"},
        {"the page changed, unasked: the page wins", false, std::nullopt, "Sivu",
         "the rows of the last query were not kept in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.reset();
        answer = {CloseAnswer::Close, c.choice.value_or(snapshot::WriteBack::AsBefore)};
        QFile::remove(lirXml());
        { auto first = start(db); } // a snapshot of the rows of the query
        test::WarningRecorder warnings;
        {
            auto form = start(db);
            if (c.changeCache)
                changeNimi(*form->ClientDataSetLir, QStringLiteral("Kysely"));
            changeNimi(*form->ClientDataSetXML, QStringLiteral("Sivu"));
            if (c.choice) {
                EXPECT_TRUE(closeBox(*form));
                ASSERT_TRUE(asked);
                EXPECT_TRUE(asked->snapshotChanged);
                EXPECT_EQ(asked->changeCount, c.changeCache ? 1 : 0);
            }
        }
        if (c.warning) {
            EXPECT_TRUE(warnings.contains(QString::fromUtf8(c.warning))) << warnings.text();
        } else {
            EXPECT_FALSE(warnings.contains(QStringLiteral("Lirko:"))) << warnings.text();
        }
        auto check = start(db);
        ClientDataSet& xml = *check->ClientDataSetXML;
        ASSERT_TRUE(xml.active());
        xml.first();
        EXPECT_EQ(xml.fieldByName(QStringLiteral("NIMI")).displayText(),
                  QString::fromUtf8(c.firstNimiInFile));
    }
}

// The dialog itself: what it says and which answer each button gives.
TEST_F(CloseQuestionTest, TheDialogNamesTheChangesTheRowAndTheChoice) {
    snapshot::ExitPending everything;
    everything.changeCount = 3;
    everything.rowNotSaved = QStringLiteral("Field 'NIMI' must have a value");
    everything.snapshotChanged = true;
    snapshot::ExitPending pageOnly;
    pageOnly.snapshotChanged = true;
    snapshot::ExitPending one;
    one.changeCount = 1;
    {
        SCOPED_TRACE("changes, a row that cannot be saved and the page XML");
        CloseQuestion question(everything);
        question.show();
        const QString text = question.text();
        for (const char* part :
             {"3 changes have not been sent to the database yet.",
              "The current row cannot be saved: Field 'NIMI' must have a value.",
              "Close drops the current row's edit", "lir.xml can keep only one of the two"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n"
                                                                << text.toStdString();
        ASSERT_NE(question.applyButton(), nullptr);
        EXPECT_TRUE(question.applyButton()->isDefault());
        ASSERT_NE(question.keepCacheButton(), nullptr);
        EXPECT_TRUE(question.keepCacheButton()->isChecked());
        question.keepSnapshotButton()->click();
        question.closeButton()->click();
        EXPECT_EQ(question.choice().answer, CloseAnswer::Close);
        EXPECT_EQ(question.choice().writeBack, snapshot::WriteBack::Snapshot);
    }
    {
        SCOPED_TRACE("the page XML only");
        CloseQuestion question(pageOnly);
        question.show();
        EXPECT_EQ(question.applyButton(), nullptr);
        EXPECT_TRUE(question.closeButton()->isDefault());
        EXPECT_TRUE(question.keepSnapshotButton()->isChecked());
        question.cancelButton()->click();
        EXPECT_EQ(question.choice().answer, CloseAnswer::Cancel);
    }
    {
        SCOPED_TRACE("one change, Escape");
        CloseQuestion question(one);
        question.show();
        EXPECT_TRUE(question.text().startsWith(
            QStringLiteral("One change has not been sent to the database yet.")));
        EXPECT_TRUE(question.text().contains(QStringLiteral("Close keeps them in lir.xml only")));
        EXPECT_EQ(question.keepCacheButton(), nullptr);
        question.applyButton()->click();
        EXPECT_EQ(question.choice().answer, CloseAnswer::Apply);
        CloseQuestion escaped(one);
        escaped.show();
        QTest::keyClick(&escaped, Qt::Key_Escape);
        EXPECT_EQ(escaped.choice().answer, CloseAnswer::Cancel);
    }
}

} // namespace
} // namespace lirko
