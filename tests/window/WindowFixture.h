#pragma once

#include "app/LirkoForm.h"
#include "components/application/Application.h"
#include "components/controls/DBGrid.h"
#include "components/dialogs/PendingQuestion.h"
#include "data/dataset/ClientDataSet.h"
#include "data/sql/SQLConnection.h"
#include "support/ConnectionSetup.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace lirko::test {

// The LIR table the window tests start on: NIMI required, non-ASCII names, NULLs.
inline const std::vector<std::string> kWindowLirTable = {
    "create table LIR (ID integer not null primary key, NIMI varchar(40) not null, "
    "KOODI char(10), PALKKA numeric(9,2), HUOM varchar(80))",
    "insert into LIR values (1, 'Aalto Aino', 'HKI-01', 3250.00, 'Arkkitehti')",
    "insert into LIR values (2, 'Bäckström Björn', 'TKU-02', 2890.50, null)",
    "insert into LIR values (3, 'Čelić Željko', null, null, 'Muuttanut')",
};

// Makes that table in a database of the test server, as SYSDBA.
inline void makeWindowLirTable(const std::string& location, const QString& password) {
    SQLConnection setup(QStringLiteral("Setup"));
    applyProgramSettings(setup, location, QStringLiteral("SYSDBA"), password);
    for (const std::string& statement : kWindowLirTable)
        setup.execute(QString::fromStdString(statement));
}

// The columns of that table, by position.
enum LirColumn { kId, kNimi, kKoodi, kPalkka, kHuom };

// Every row as "ID|NIMI|KOODI|HUOM" with <null> for NULL, by ID.
inline constexpr const char* kLirRowsSql =
    "select list(R, ' / ') from (select ID || '|' || coalesce(NIMI, '<null>') || '|' || "
    "coalesce(trim(KOODI), '<null>') || '|' || coalesce(HUOM, '<null>') as R "
    "from LIR order by ID)";

// Records what the program writes to standard error through Qt's warnings while it lives.
class WarningRecorder {
public:
    WarningRecorder() : previous_(qInstallMessageHandler(&WarningRecorder::record)) {
        current() = this;
    }
    ~WarningRecorder() {
        current() = nullptr;
        qInstallMessageHandler(previous_);
    }
    WarningRecorder(const WarningRecorder&) = delete;
    WarningRecorder& operator=(const WarningRecorder&) = delete;

    bool contains(const QString& part) const { return lines_.join(u'\n').contains(part); }
    std::string text() const { return lines_.join(u'\n').toStdString(); }

private:
    static WarningRecorder*& current() {
        static WarningRecorder* recorder = nullptr;
        return recorder;
    }
    static void record(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (current() != nullptr)
            current()->lines_ << message;
    }

    QtMessageHandler previous_;
    QStringList lines_;
};

// Counts the paint events of the widgets it filters: a window that repaints is not frozen.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The window on a real database. Each test runs in its own working directory, where the window
// reads and writes lir.xml, and records the error boxes instead of showing them.
class WindowFixture : public ::testing::Test {
protected:
    QTemporaryDir workDir;
    QString previousDir = QDir::currentPath();
    QStringList errorBoxes;
    // The change counts the question before a new query was asked with; unasked by default.
    QList<int> pendingQuestions;
    PendingAnswer pendingAnswer = PendingAnswer::Cancel;
    bool expectPendingQuestion = false;

    void SetUp() override {
        ASSERT_TRUE(workDir.isValid());
        QDir::setCurrent(workDir.path());
        Application::instance()->setTerminating(false);
        Application::instance()->setErrorBoxHook(
            [this](const QString& text) { errorBoxes << text; });
        // Never a real modal box in a test: an unexpected question fails instead of hanging.
        setPendingQuestionHook([this](int count) {
            pendingQuestions << count;
            if (!expectPendingQuestion)
                ADD_FAILURE() << "unexpected question about " << count << " pending changes";
            return pendingAnswer;
        });
    }
    void TearDown() override {
        setPendingQuestionHook({});
        Application::instance()->setErrorBoxHook({});
        Application::instance()->setTerminating(false);
        QDir::setCurrent(previousDir);
    }

    static InstallationSettings settingsFor(const TestDatabase& db) {
        return {{QString::fromStdString(db.path()), QStringLiteral("sysdba"),
                 QStringLiteral("masterkey")}};
    }

    // Builds the window and runs its create sequence.
    std::unique_ptr<TFormLirko> start(const TestDatabase& db) {
        // A closed window left the application terminating, as at the end of a real run.
        Application::instance()->setTerminating(false);
        auto form = std::make_unique<TFormLirko>(settingsFor(db));
        form->FormCreate();
        return form;
    }

    QString lirXml() const { return workDir.filePath(QStringLiteral("lir.xml")); }

    // "&Update" as its click sends it: no error box, and nothing is left pending.
    void update(TFormLirko& form) {
        errorBoxes.clear();
        form.ButtonUpdate->click();
        EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
        EXPECT_EQ(form.ClientDataSetLir->changeCount(), 0);
    }
    // Closes the window as its close box does; true when it closed.
    static bool closeBox(TFormLirko& form) {
        form.show();
        return form.close();
    }
    // The first row's NIMI, or that of the row at recNo, changed and posted.
    static void changeNimi(ClientDataSet& cds, const QString& nimi) { changeNimi(cds, 1, nimi); }
    static void changeNimi(ClientDataSet& cds, int recNo, const QString& nimi) {
        cds.setRecNo(recNo);
        cds.edit();
        cds.fieldByName(QStringLiteral("NIMI")).setText(nimi);
        cds.post();
    }
};

// The window shown and active, as the user has it, with its grid and cached rows at hand; the
// window goes before the fixture's working directory.
class ShownWindowFixture : public WindowFixture {
public:
    std::unique_ptr<TFormLirko> form;

    void TearDown() override {
        form.reset();
        WindowFixture::TearDown();
    }
    void startShown(const TestDatabase& db) {
        form = start(db);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        errorBoxes.clear();
    }
    DBGrid& grid() const { return *form->DBGrid1; }
    ClientDataSet& cds() const { return *form->ClientDataSetLir; }
};

} // namespace lirko::test
