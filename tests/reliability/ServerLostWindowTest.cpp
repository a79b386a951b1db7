// The server goes away under the running window: the next "&Hae" or "&Update" asks with the
// connect dialog instead of leaving the user with a box only; the cached rows and their changes
// stay, and once the server is back the connect goes through and the work is done as asked.
#include "FaultServer.h"
#include "app/LirkoForm.h"
#include "components/dialogs/ConnectDialog.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"
#include "data/sql/SQLConnection.h"
#include "support/ConnectionSetup.h"
#include "support/TestDatabase.h"
#include "window/WindowFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace lirko {
namespace {

class ServerLostWindowTest : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        password = QString::fromStdString(test::TestServer::fromEnvironment().password);
        ASSERT_FALSE(password.isEmpty());
        test::FaultServer::handOver(database.directory());
        ASSERT_TRUE(server.start());
    }
    void TearDown() override {
        setConnectDialogHook({});
        WindowFixture::TearDown();
    }
    QString rows() {
        SQLConnection reader(QStringLiteral("Reader"));
        test::applyProgramSettings(reader, server.databaseString(database.path()),
                                   QStringLiteral("SYSDBA"), password);
        const auto row = reader.executeQuery(QStringLiteral(
            "select list(ID || '=' || NIMI, ',') from (select * from LIR order by ID)"));
        return row ? QString::fromUtf8(std::string(row->bytesValue(0))) : QString();
    }

    test::TestDatabase database{test::kWindowLirTable};
    test::FaultServer server;
    QString password;
};

TEST_F(ServerLostWindowTest, TheNextWorkAsksToConnectAndGoesOnOnceTheServerIsBack) {
    const InstallationSettings settings{
        {QString::fromStdString(server.databaseString(database.path())), QStringLiteral("SYSDBA"),
         password}};
    auto form = std::make_unique<TFormLirko>(settings);
    form->FormCreate();
    ClientDataSet& cds = *form->ClientDataSetLir;
    cds.edit();
    cds.fieldByName(QStringLiteral("NIMI")).setText(QStringLiteral("Odottanut"));
    cds.post();
    server.crash();

    // Asked with the database's message; the first answer while the server is still down is
    // asked about again, the second once it is back goes through.
    QList<ConnectRequest> asked;
    setConnectDialogHook([&](const ConnectRequest& request) {
        asked << request;
        if (asked.size() == 2) {
            EXPECT_TRUE(server.start());
        }
        return std::optional<ConnectValues>(request.values);
    });
    errorBoxes.clear();
    form->ButtonUpdate->click();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_FALSE(asked[0].message.isEmpty());
    EXPECT_EQ(asked[0].values.database, settings.database);
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(rows(), QStringLiteral("1=Odottanut,2=Bäckström Björn,3=Čelić Željko"));

    // "&Hae" likewise; Cancel there shows the failure as before and keeps the rows.
    server.crash();
    asked.clear();
    setConnectDialogHook([&](const ConnectRequest& request) {
        asked << request;
        return std::optional<ConnectValues>();
    });
    form->EditHakuehto->setText(QStringLiteral("select * from LIR where ID > 1"));
    form->ButtonHAE->click();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(errorBoxes.size(), 1);
    EXPECT_EQ(cds.recordCount(), 3);
    ASSERT_TRUE(server.start());
    asked.clear();
    form->ButtonHAE->click();
    EXPECT_TRUE(asked.isEmpty()) << "asked while the server serves";
    EXPECT_EQ(cds.recordCount(), 2);
}

} // namespace
} // namespace lirko
