// Closing the window when lir.xml cannot be written: the window stays with the error and the
// choices, and nothing of the pending work goes unasked.
#include "app/LirkoForm.h"
#include "components/dialogs/CloseQuestion.h"
#include "components/dialogs/FileChooser.h"
#include "components/dialogs/SaveFailedQuestion.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"
#include "snapshot/DataSetPacketFile.h"
#include "support/TestDatabase.h"
#include "support/Tmpfs.h"
#include "window/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace lirko {
namespace {

class SaveAtCloseTest : public test::WindowFixture {
protected:
    // What the question was asked with, each time; the hook answers from `answers` in turn.
    QList<SaveFailure> asked;
    QList<SaveFailedAnswer> answers;
    // The files the chooser gives, in turn; empty: the chooser is cancelled.
    QStringList chosenFiles;

    void SetUp() override {
        WindowFixture::SetUp();
        setCloseQuestionHook([](const snapshot::ExitPending&) {
            return CloseChoice{CloseAnswer::Close, snapshot::WriteBack::AsBefore};
        });
        setSaveFailedQuestionHook([this](const SaveFailure& failure) {
            asked << failure;
            if (answers.isEmpty()) {
                ADD_FAILURE() << "asked more often than answered";
                return SaveFailedAnswer::Back;
            }
            return answers.takeFirst();
        });
        setFileChooserHook([this](FileChoice, const QString&) {
            return chosenFiles.isEmpty() ? QString() : chosenFiles.takeFirst();
        });
    }
    void TearDown() override {
        setFileChooserHook({});
        setSaveFailedQuestionHook({});
        setCloseQuestionHook({});
        WindowFixture::TearDown();
    }

    // The packet a file holds, as the next start would load it.
    static std::optional<int> changesIn(const QString& path) {
        snapshot::DataSetPacketFile file;
        ClientDataSet loaded(QStringLiteral("Loaded"));
        loaded.setPacketFile(&file);
        try {
            loaded.loadFromFile(path);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        return loaded.changeCount();
    }
};

// lir.xml is a directory: the save fails with the system's "Is a directory", whatever the user.
TEST_F(SaveAtCloseTest, EachAnswerLeavesTheWindowAndTheFilesAsItSays) {
    test::TestDatabase db(test::kWindowLirTable);
    struct Case {
        const char* name;
        bool change;
        QList<SaveFailedAnswer> answers;
        QStringList chosen; // file names in the working folder; "" cancels the chooser
        bool closes;
        const char* savedTo; // the file that holds the change afterwards; null: none
        const char* warning; // part of the line on standard error at the end
    };
    using A = SaveFailedAnswer;
    const Case cases[] = {
        {"nothing would be lost: closes unasked",
         false,
         {},
         {},
         true,
         nullptr,
         "the snapshot was not saved: Cannot create file"},
        {"Back: the window and the change stay", true, {A::Back}, {}, false, nullptr, nullptr},
        {"Close without saving",
         true,
         {A::CloseWithout},
         {},
         true,
         nullptr,
         "the snapshot was not saved: Cannot create file"},
        {"saved to another file",
         true,
         {A::SaveElsewhere},
         {QStringLiteral("kept.xml")},
         true,
         "kept.xml",
         "the snapshot was saved to"},
        {"the chooser cancelled, then Back",
         true,
         {A::SaveElsewhere, A::Back},
         {QString()},
         false,
         nullptr,
         nullptr},
        {"another file that fails too, then one that works",
         true,
         {A::SaveElsewhere, A::SaveElsewhere},
         {QStringLiteral("lir.xml"), QStringLiteral("kept.xml")},
         true,
         "kept.xml",
         "the snapshot was saved to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = workDir.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/lir.xml")));
        QDir::setCurrent(folder);
        asked.clear();
        answers = c.answers;
        chosenFiles.clear();
        for (const QString& name : c.chosen)
            chosenFiles << (name.isEmpty() ? name : QDir(folder).filePath(name));
        test::WarningRecorder warnings;
        {
            auto form = start(db);
            errorBoxes.clear(); // the start's word about lir.xml, a directory
            if (c.change)
                changeNimi(*form->ClientDataSetLir, QStringLiteral("Muutettu"));
            EXPECT_EQ(closeBox(*form), c.closes);
            EXPECT_EQ(form->isVisible(), !c.closes);
            EXPECT_EQ(asked.size(), c.answers.size());
            for (const SaveFailure& failure : asked) {
                EXPECT_EQ(failure.changeCount, 1);
                EXPECT_FALSE(failure.snapshotChanged);
                EXPECT_EQ(failure.error,
                          QStringLiteral("Cannot create file \"%1\". Is a directory")
                              .arg(QDir(folder).filePath(QStringLiteral("lir.xml"))));
            }
            EXPECT_TRUE(answers.isEmpty()) << "not asked as often as expected";
            // A second file that failed is told as any error is.
            EXPECT_EQ(errorBoxes.size(), c.chosen.contains(QStringLiteral("lir.xml")) ? 1 : 0)
                << errorBoxes.join(u'\n').toStdString();
            // Back: the change is still there to be sent or kept. The window that stayed goes
            // as at the end of any run.
            if (!c.closes) {
                EXPECT_EQ(form->ClientDataSetLir->changeCount(), 1);
            }
        }
        if (c.warning) {
            EXPECT_TRUE(warnings.contains(QString::fromUtf8(c.warning))) << warnings.text();
        }
        EXPECT_TRUE(QFileInfo(QStringLiteral("lir.xml")).isDir());
        if (c.savedTo) {
            EXPECT_EQ(changesIn(QDir(folder).filePath(QString::fromUtf8(c.savedTo))), 1);
        }
        const QStringList written =
            QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
        QStringList expected;
        if (c.savedTo)
            expected << QString::fromUtf8(c.savedTo);
        // The change never reached lir.xml: its journal stays for the next start.
        if (c.change)
            expected << QStringLiteral("lir.xml.journal");
        EXPECT_EQ(written, expected);
        EXPECT_EQ(db.queryText("select NIMI from LIR where ID = 1"), "Aalto Aino");
        QDir::setCurrent(workDir.path());
    }
}

// The folder refuses the file: read-only, full, or removed while the window runs.
TEST_F(SaveAtCloseTest, AFolderThatRefusesTheFileKeepsTheWindowOpen) {
    test::TestDatabase db(test::kWindowLirTable);
    enum class Refusal { ReadOnly, Full, Removed };
    const struct {
        const char* name;
        Refusal refusal;
        const char* reason; // the system's words at the end of the error
    } cases[] = {
        {"a read-only folder", Refusal::ReadOnly, "Read-only file system"},
        {"a full disk", Refusal::Full, "No space left on device"},
        {"the folder removed", Refusal::Removed, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = workDir.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        // Folder permissions do not bind the super-user: a file system of the test's own does.
        // Without the right to mount one, a read-only folder is made with its mode, and the full
        // disk is left to SnapshotFault.DiskFull: the window's part is that of the other rows.
        std::optional<test::Tmpfs> tmpfs;
        if (c.refusal != Refusal::Removed) {
            tmpfs.emplace(folder, "size=16k");
            if (!tmpfs->mounted()) {
                tmpfs.reset();
                if (c.refusal == Refusal::Full || ::geteuid() == 0)
                    continue;
            }
        }
        QDir::setCurrent(folder);
        asked.clear();
        answers = {SaveFailedAnswer::Back};
        {
            auto form = start(db);
            errorBoxes.clear();
            // Read-only before the first change: a file open for writing there (the journal)
            // would keep the file system from going read-only, as on a real read-only folder.
            if (c.refusal == Refusal::ReadOnly) {
                if (tmpfs) {
                    ASSERT_TRUE(tmpfs->makeReadOnly()) << std::strerror(errno);
                } else {
                    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner |
                                                                  QFileDevice::ExeOwner));
                }
            }
            changeNimi(*form->ClientDataSetLir, QStringLiteral("Muutettu"));
            form->ClientDataSetLir->next();
            form->ClientDataSetLir->deleteRecord();
            switch (c.refusal) {
            case Refusal::ReadOnly:
                break;
            case Refusal::Full: {
                QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
                ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
                const QByteArray block(4096, 'x');
                while (filler.write(block) == block.size() && filler.flush()) {
                }
                break;
            }
            case Refusal::Removed:
                ASSERT_TRUE(QDir(folder).removeRecursively());
                break;
            }
            EXPECT_FALSE(closeBox(*form));
            EXPECT_TRUE(form->isVisible());
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0].changeCount, 2);
            EXPECT_TRUE(asked[0].error.endsWith(QString::fromUtf8(c.reason)))
                << asked[0].error.toStdString();
            EXPECT_EQ(form->ClientDataSetLir->changeCount(), 2);
            answers = {SaveFailedAnswer::CloseWithout};
            EXPECT_TRUE(form->close());
        }
        if (c.refusal == Refusal::ReadOnly && !tmpfs)
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        QDir::setCurrent(workDir.path());
    }
}

// The dialog itself: what it says and which answer each button gives.
TEST_F(SaveAtCloseTest, TheQuestionNamesTheErrorAndWhatWouldBeLost) {
    const struct {
        const char* name;
        int changes;
        bool page;
        const char* loss;
        bool journalled = false;
    } cases[] = {
        {"one change", 1, false,
         "Closing without it loses one change that has not been sent to the database."},
        {"changes and the page XML", 3, true,
         "Closing without it loses 3 changes that have not been sent to the database and the "
         "changes on the page XML."},
        {"the page XML only", 0, true, "Closing without it loses the changes on the page XML."},
        {"changes in the journal", 2, false,
         "Closing without it keeps 2 changes that have not been sent to the database in the "
         "journal only: the next start offers to resume them.",
         true},
        {"changes in the journal and the page XML", 1, true,
         "Closing without it keeps one change that has not been sent to the database in the "
         "journal only: the next start offers to resume them. It loses the changes on the page "
         "XML.",
         true},
        {"the page XML only, a journal beside", 0, true,
         "Closing without it loses the changes on the page XML.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveFailure failure;
        failure.error =
            QStringLiteral("Cannot create file \"/x/lir.xml\". No space left on device");
        failure.changeCount = c.changes;
        failure.snapshotChanged = c.page;
        failure.journalled = c.journalled;
        SaveFailedQuestion question(failure);
        question.show();
        EXPECT_EQ(question.text(),
                  QStringLiteral("The snapshot could not be saved:\nCannot create file "
                                 "\"/x/lir.xml\". No space left on device.\n\n") +
                      QString::fromUtf8(c.loss));
        EXPECT_TRUE(question.saveElsewhereButton()->isDefault());
        question.closeWithoutButton()->click();
        EXPECT_EQ(question.answer(), SaveFailedAnswer::CloseWithout);
    }
    SaveFailure one;
    one.changeCount = 1;
    SaveFailedQuestion saving(one);
    saving.show();
    saving.saveElsewhereButton()->click();
    EXPECT_EQ(saving.answer(), SaveFailedAnswer::SaveElsewhere);
    SaveFailedQuestion escaped(one);
    escaped.show();
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_EQ(escaped.answer(), SaveFailedAnswer::Back);
}

} // namespace
} // namespace lirko
