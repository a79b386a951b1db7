// The session's jobs as the window hears them: started first, the steps of the read between,
// finished or failed last, the one state busy from the first to the last.
#include "data/sql/ConnectionSession.h"

#include "core/Exceptions.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/SQLQuery.h"
#include "support/ConnectionSetup.h"
#include "support/TestDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// Enough rows that the read reports steps of its own: every batch is a step.
const std::vector<std::string> kRows{
    "create table ROWS_READ (ID integer not null primary key, NIMI varchar(40))",
    "execute block as declare i integer = 0; begin "
    "  while (i < 3000) do begin i = i + 1; "
    "    insert into ROWS_READ values (:i, 'rivi ' || :i); end "
    "end",
};

struct Heard {
    QStringList marks; // each as "kind:job", busy marks as "busy"/"idle"
    int progress = 0;
    bool busyOnProgress = true;
};

QString jobName(SessionJob job) {
    switch (job) {
    case SessionJob::Open:
        return QStringLiteral("open");
    case SessionJob::Fetch:
        return QStringLiteral("fetch");
    case SessionJob::Apply:
        return QStringLiteral("apply");
    case SessionJob::Catalog:
        return QStringLiteral("catalog");
    case SessionJob::RefreshRow:
        return QStringLiteral("refresh row");
    case SessionJob::Cancel:
        return QStringLiteral("cancel");
    }
    return {};
}

void listen(ConnectionSession& session, Heard& heard) {
    QObject::connect(&session, &ConnectionSession::started, [&heard](SessionJob job) {
        heard.marks << QStringLiteral("started:") + jobName(job);
    });
    QObject::connect(&session, &ConnectionSession::progress,
                     [&heard, &session](SessionJob job, qint64) {
                         // Steps are many and their number the clock's: one mark for them all.
                         if (heard.marks.isEmpty() ||
                             heard.marks.back() != QStringLiteral("progress:") + jobName(job))
                             heard.marks << QStringLiteral("progress:") + jobName(job);
                         ++heard.progress;
                         heard.busyOnProgress = heard.busyOnProgress && session.busy();
                     });
    QObject::connect(&session, &ConnectionSession::finished, [&heard](SessionJob job) {
        heard.marks << QStringLiteral("finished:") + jobName(job);
    });
    QObject::connect(&session, &ConnectionSession::failed,
                     [&heard](SessionJob job, const QString& message) {
                         heard.marks << QStringLiteral("failed:") + jobName(job);
                         EXPECT_FALSE(message.isEmpty()) << "a failure without its message";
                     });
    QObject::connect(&session, &ConnectionSession::busyChanged, [&heard](bool busy) {
        heard.marks << (busy ? QStringLiteral("busy") : QStringLiteral("idle"));
    });
}

TEST(ConnectionSessionTest, AJobSaysItStartedHowFarItGotAndHowItEnded) {
    test::TestDatabase database{kRows};
    SQLConnection connection;
    test::applyProgramSettings(connection, database.path());
    const struct {
        const char* name;
        const char* statement;
        bool cancelAtFirstStep; // the user's Cancel at the read's first step
        QStringList expected;
    } cases[] = {
        {"a good read",
         "select * from ROWS_READ",
         false,
         {"busy", "started:open", "progress:open", "finished:open", "idle"}},
        {"a statement the database refuses",
         "select * from NO_SUCH_TABLE",
         false,
         {"busy", "started:open", "failed:open", "idle"}},
        {"a read cancelled",
         "select * from ROWS_READ",
         true,
         {"busy", "started:open", "progress:open", "started:cancel", "finished:cancel",
          "failed:open", "idle"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectionSession session;
        SQLQuery query;
        query.setConnection(&connection);
        query.setProgress(session.progressSink());
        Heard heard;
        listen(session, heard);
        if (c.cancelAtFirstStep)
            QObject::connect(&session, &ConnectionSession::progress,
                             [&session](SessionJob, qint64) { session.cancel(); });
        query.setText(QString::fromLatin1(c.statement));
        bool raised = false;
        try {
            session.run(SessionJob::Open, [&] {
                query.open();
                query.readRows(-1, [](Record) {});
                // The fetch loop's last step, as the provider reports it.
                if (!session.progressSink()->step(3000))
                    throw EAbort(QStringLiteral("cancelled"));
            });
        } catch (const std::exception&) {
            raised = true;
        }
        query.close();
        // The failure still reaches the caller.
        EXPECT_EQ(raised, c.expected.contains(QStringLiteral("failed:open")));
        EXPECT_EQ(heard.marks, c.expected);
        EXPECT_TRUE(heard.busyOnProgress);
        EXPECT_FALSE(session.busy());
        EXPECT_EQ(session.running(), std::nullopt);
    }
}

TEST(ConnectionSessionTest, AReadNoJobWasAskedForIsAFetchAndAPartOfAJobIsNoJobOfItsOwn) {
    test::TestDatabase database{kRows};
    SQLConnection connection;
    test::applyProgramSettings(connection, database.path());
    ConnectionSession session;
    SQLQuery query;
    query.setConnection(&connection);
    query.setProgress(session.progressSink());
    Heard heard;
    listen(session, heard);
    query.setText(QStringLiteral("select * from ROWS_READ"));
    // A refresh of the rows reads through the sink without a job: its scope is the fetch.
    {
        const ProgressScope scope(session.progressSink());
        EXPECT_EQ(session.running(), SessionJob::Fetch);
        query.open();
        query.readRows(-1, [](Record) {});
        session.progressSink()->step(3000);
    }
    query.close();
    EXPECT_EQ(heard.marks,
              (QStringList{"busy", "started:fetch", "progress:fetch", "finished:fetch", "idle"}));
    // Inside an apply, a read is the apply's.
    heard = {};
    session.run(SessionJob::Apply, [&] {
        session.run(SessionJob::RefreshRow, [] {});
        const ProgressScope scope(session.progressSink());
        session.progressSink()->step(1);
    });
    EXPECT_EQ(heard.marks,
              (QStringList{"busy", "started:apply", "started:refresh row", "finished:refresh row",
                           "progress:apply", "finished:apply", "idle"}));
    // A cancel without a job is nothing.
    heard = {};
    session.cancel();
    EXPECT_TRUE(heard.marks.isEmpty());
}

} // namespace
} // namespace lirko
