// The window's end: the field form goes with the exit save whether the save worked or not, and
// the data components outlive what they reach while they go.
#include "app/LirkoForm.h"
#include "app/dynkent.h"
#include "components/controls/DBEdit.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"
#include "snapshot/DataSetPacketFile.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

namespace lirko {
namespace {

class ExitOrderTest : public test::WindowFixture {};

TEST_F(ExitOrderTest, TheFieldFormGoesWithTheExitSaveWhetherTheSaveWorkedOrNot) {
    const struct {
        const char* name;
        bool folderGone; // the working folder is deleted while the window runs: the save fails
    } cases[] = {{"the save works", false}, {"the save fails", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase db(test::kWindowLirTable);
        const QString folder = workDir.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        QDir::setCurrent(folder);
        test::WarningRecorder warnings;
        auto form = start(db);
        ASSERT_NE(form->fieldForm(), nullptr);
        ASSERT_GT(form->fieldForm()->count(), 0);
        const QPointer<DBEdit> edit = form->fieldForm()->row(0).Edit;
        ASSERT_FALSE(edit.isNull());
        if (c.folderGone) {
            ASSERT_TRUE(QDir(folder).removeRecursively());
        }

        form->FormDestroy();
        EXPECT_EQ(form->fieldForm(), nullptr);
        EXPECT_TRUE(edit.isNull()) << "the field form's edits outlive the destroy sequence";
        EXPECT_EQ(QFile::exists(QDir(folder).filePath(QStringLiteral("lir.xml"))), !c.folderGone);
        EXPECT_EQ(warnings.contains(QStringLiteral("not saved")), c.folderGone) << warnings.text();
        form.reset();
        QDir::setCurrent(workDir.path());
    }
}

// The cache saves through the window's packet file when it closes with changes and has a file
// of its own: the file must still be there while the cache goes.
TEST_F(ExitOrderTest, TheCacheClosingAtTheEndStillHasThePacketFileItSavesThrough) {
    test::TestDatabase db(test::kWindowLirTable);
    const QString cacheFile = workDir.filePath(QStringLiteral("cache.cds"));
    {
        auto form = start(db);
        ClientDataSet& cds = *form->ClientDataSetLir;
        cds.setFileName(cacheFile);
        cds.first();
        cds.edit();
        cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Kept at the end"));
        cds.post();
    }
    ASSERT_TRUE(QFile::exists(cacheFile));
    snapshot::DataSetPacketFile packetFile;
    ClientDataSet saved(QStringLiteral("Saved"));
    saved.setPacketFile(&packetFile);
    saved.loadFromFile(cacheFile);
    saved.first();
    EXPECT_EQ(saved.fieldByName(QStringLiteral("NIMI")).displayText(),
              QStringLiteral("Kept at the end"));
    EXPECT_EQ(saved.changeCount(), 1);
}

} // namespace
} // namespace lirko
