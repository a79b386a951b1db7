// Changes that a run did not send, offered at the next start: from the journal of a run that did
// not end and from lir.xml, resumed on the rows as the database holds them now and sent by
// "&Update"; a row someone else changed meanwhile is reported by the apply, a row that is gone
// keeps its change in a file of its own.
#include "app/LirkoForm.h"
#include "components/application/Application.h"
#include "components/dialogs/ResumeQuestion.h"
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"
#include "data/provider/PendingChanges.h"
#include "snapshot/UnsentChanges.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace lirko {
namespace {

class ResumeTest : public test::WindowFixture {
protected:
    std::optional<ResumeOffer> offered;
    ResumeAnswer answer = ResumeAnswer::Resume;
    std::optional<std::pair<int, QString>> notResumed;

    void SetUp() override {
        WindowFixture::SetUp();
        // Each test's own waiting files.
        QDir(snapshot::unsentFolder()).removeRecursively();
        setResumeQuestionHook([this](const ResumeOffer& offer) {
            EXPECT_FALSE(offered) << "asked twice";
            offered = offer;
            return answer;
        });
        setNotResumedHook([this](int count, const QString& where) {
            notResumed = std::pair{count, where};
        });
    }
    void TearDown() override {
        setResumeQuestionHook({});
        setNotResumedHook({});
        WindowFixture::TearDown();
    }

    // A run that changes row 2's NIMI and ends; `crash`: as if killed, its journal left and
    // lir.xml as the run before left it (here: none).
    void runThatChanges(const test::TestDatabase& db, bool crash) {
        auto form = start(db);
        ClientDataSet& cds = *form->ClientDataSetLir;
        cds.setRecNo(2);
        cds.edit();
        cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Jatkettu"));
        cds.post();
        const QString journal = lirXml() + QStringLiteral(".journal");
        ASSERT_TRUE(QFile::exists(journal)) << "the post is not on disk";
        const QString kept = workDir.filePath(QStringLiteral("kept"));
        if (crash) {
            ASSERT_TRUE(QFile::copy(journal, kept));
        }
        form.reset();
        EXPECT_FALSE(QFile::exists(journal)) << "a clean exit leaves its journal";
        if (crash) {
            QFile::remove(lirXml());
            ASSERT_TRUE(QFile::rename(kept, journal));
        }
    }
};

TEST_F(ResumeTest, ChangesOfTheLastRunAreResumedAndSent) {
    const struct {
        const char* name;
        bool crash;
        std::string meanwhile; // what another user does between the runs
        bool sent;             // the apply writes the change
        int notFound;
    } cases[] = {
        {"journal of a run killed", true, "", true, 0},
        {"lir.xml kept by Close", false, "", true, 0},
        {"another column changed meanwhile", true, "update LIR set KOODI = 'X' where ID = 2", false,
         0},
        {"the row deleted meanwhile", false, "delete from LIR where ID = 2", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offered.reset();
        notResumed.reset();
        errorBoxes.clear();
        test::TestDatabase db(test::kWindowLirTable);
        runThatChanges(db, c.crash);
        if (!c.meanwhile.empty())
            db.run1(c.meanwhile);
        auto form = start(db);
        form->OfferResume();
        ASSERT_TRUE(offered.has_value());
        EXPECT_EQ(offered->count, 1);
        EXPECT_EQ(offered->table, QStringLiteral("LIR"));
        EXPECT_TRUE(offered->saved.isValid());
        EXPECT_EQ(offered->onPageXml, !c.crash);
        ClientDataSet& cds = *form->ClientDataSetLir;
        if (c.notFound > 0) {
            ASSERT_TRUE(notResumed.has_value());
            EXPECT_EQ(notResumed->first, c.notFound);
            EXPECT_TRUE(QFile::exists(notResumed->second)) << "the change was dropped";
            EXPECT_EQ(cds.changeCount(), 0);
            continue;
        }
        EXPECT_FALSE(notResumed.has_value());
        ASSERT_EQ(cds.changeCount(), 1);
        // Listed as pending, and undone like any other change (the dataset's tests take it back).
        const auto listed = listPendingChanges(*form->DataSetProviderLir, cds);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_TRUE(cds.canUndo());
        bool refused = false;
        try {
            form->ButtonUpdateClick(form->ButtonUpdate);
        } catch (const EDatabaseError&) {
            refused = true;
        }
        EXPECT_EQ(refused, !c.sent);
        EXPECT_EQ(db.queryText("select NIMI from LIR where ID = 2"),
                  c.sent ? "Jatkettu" : "Bäckström Björn");
        EXPECT_EQ(cds.changeCount(), c.sent ? 0 : 1);
        EXPECT_TRUE(QDir(snapshot::unsentFolder()).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(ResumeTest, KeepLeavesTheChangesWhereTheyWait) {
    test::TestDatabase db(test::kWindowLirTable);
    runThatChanges(db, true);
    answer = ResumeAnswer::Keep;
    auto form = start(db);
    form->OfferResume();
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(form->ClientDataSetLir->changeCount(), 0);
    EXPECT_EQ(QDir(snapshot::unsentFolder()).entryList(QDir::Files).size(), 1);
    form.reset();
    offered.reset();
    // Asked again at the next start.
    answer = ResumeAnswer::Resume;
    form = start(db);
    form->OfferResume();
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(form->ClientDataSetLir->changeCount(), 1);
}

} // namespace
} // namespace lirko
