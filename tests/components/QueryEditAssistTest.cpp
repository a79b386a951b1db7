/*
 * Drives a line edit with key presses and checks the two helps attached to it: completing names
 * with Ctrl+Space and walking through earlier statements with Up and Down. The fixture builds a
 * shown window with the edit, the assistant on that edit and a history file in a temporary folder.
 * Each test sets the text and cursor, sends keys to the edit and reads back what it holds. The
 * history starts empty in every test, so a test that walks it first has to remember some
 * statements.
 */
#include "components/queryedit/QueryEditAssist.h"

#include "support/QtPrinters.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// Members are built in the order they are declared, and the later ones use the earlier: the edit
// needs its parent window, the assistant needs the edit and the folder for its history file. The
// constructor body runs after all of them, so it can already use the assistant.
class QueryEditAssistTest : public ::testing::Test {
protected:
    QueryEditAssistTest() {
        window.show();
        edit->setFocus();
        assist->setNames([] {
            CompletionNames names;
            names.tables = {"DEPARTMENT", "EMPLOYEE", "EMPLOYEE_PROJECT"};
            names.columnsOf = [](const QString& table) -> QStringList {
                return table == "EMPLOYEE" ? QStringList{"EMP_NO", "LAST_NAME"} : QStringList{};
            };
            return names;
        });
    }

    // The text goes in first, because setText() moves the cursor to the end and would undo a
    // position set before it.
    void typeAt(const QString& text, qsizetype cursor) {
        edit->setText(text);
        edit->setCursorPosition(static_cast<int>(cursor));
    }

    QTemporaryDir dir;
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
    QueryEditAssist* assist =
        new QueryEditAssist(edit, QueryHistory(dir.filePath(QStringLiteral("history.txt"))));
};

TEST_F(QueryEditAssistTest, CtrlSpaceCompletesOneNameAtOnceAndListsSeveral) {
    typeAt(QStringLiteral("select * from dep where 1 = 1"), 17);
    QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
    // The word "dep" at 14 to 17 is replaced and the rest of the statement stays. DEPARTMENT has
    // 10 letters, so the cursor ends at 14 + 10 = 24, right behind the name and not at the end of
    // the text.
    EXPECT_EQ(edit->text(), QStringLiteral("select * from DEPARTMENT where 1 = 1"));
    EXPECT_EQ(edit->cursorPosition(), 24);

    // Several: what they share goes in, the list offers them all.
    typeAt(QStringLiteral("select * from e"), 15);
    QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
    // EMPLOYEE is the whole of one candidate and the beginning of the other, so it is the longest
    // part they share.
    EXPECT_EQ(edit->text(), QStringLiteral("select * from EMPLOYEE"));
    const auto* model = static_cast<QStringListModel*>(assist->completer()->model());
    EXPECT_EQ(model->stringList(), (QStringList{"EMPLOYEE", "EMPLOYEE_PROJECT"}));
    EXPECT_TRUE(assist->completer()->popup()->isVisible());
    // Choosing one from the list puts it in place of the word.
    emit assist->completer()->activated(QStringLiteral("EMPLOYEE_PROJECT"));
    EXPECT_EQ(edit->text(), QStringLiteral("select * from EMPLOYEE_PROJECT"));
    assist->completer()->popup()->hide();

    // Here the cursor stands in the column list and the table is named behind it; one match,
    // LAST_NAME, goes in without a list.
    typeAt(QStringLiteral("select la from EMPLOYEE"), 9);
    QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("select LAST_NAME from EMPLOYEE"));
}

TEST_F(QueryEditAssistTest, UpAndDownWalkTheHistoryEscapeRestoresTheTypedText) {
    for (const char* text :
         {"select 1 from RDB$DATABASE", "select * from EMPLOYEE", "select * from DEPARTMENT"})
        assist->remember(QString::fromLatin1(text));
    edit->setText(QStringLiteral("select * from E"));

    // The steps share one edit and one walk, so each begins where the one before it stopped and
    // their order matters. The typed text acts as the place below the newest entry: Down from
    // there returns to it, and Escape jumps to it from anywhere and ends the walk, so the next Up
    // starts at the newest again.
    struct Step {
        const char* name;
        Qt::Key key;
        QString shown;
    };
    const Step steps[] = {
        {"down before any walk does nothing", Qt::Key_Down, "select * from E"},
        {"up: the newest", Qt::Key_Up, "select * from DEPARTMENT"},
        {"up again", Qt::Key_Up, "select * from EMPLOYEE"},
        {"up to the oldest", Qt::Key_Up, "select 1 from RDB$DATABASE"},
        {"up past the oldest stays", Qt::Key_Up, "select 1 from RDB$DATABASE"},
        {"down: newer", Qt::Key_Down, "select * from EMPLOYEE"},
        {"escape: the typed text", Qt::Key_Escape, "select * from E"},
        {"up once more", Qt::Key_Up, "select * from DEPARTMENT"},
        {"down to the typed text", Qt::Key_Down, "select * from E"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        QTest::keyClick(edit, step.key);
        EXPECT_EQ(edit->text(), step.shown);
    }
}

TEST_F(QueryEditAssistTest, ReturnAndEscapeOutsideAWalkReachTheEdit) {
    int returns = 0;
    QObject::connect(edit, &QLineEdit::returnPressed, [&returns] { ++returns; });
    assist->remember(QStringLiteral("select * from EMPLOYEE"));
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Return);
    // Return during a walk still reaches the edit and leaves the recalled statement in it.
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("select * from EMPLOYEE"));

    // Once remembered, a walk starts again from the newest.
    assist->remember(edit->text());
    edit->setText(QStringLiteral("typed"));
    bool escapeSeen = false;
    struct Watcher : QObject {
        bool* seen;
        explicit Watcher(bool* s) : seen(s) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                *seen = true;
            // Returning false lets the key go on to its receiver, so watching does not change what
            // is watched.
            return false;
        }
    } watcher(&escapeSeen);
    window.installEventFilter(&watcher);
    edit->installEventFilter(&watcher);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(escapeSeen);
    EXPECT_EQ(edit->text(), QStringLiteral("typed"));
    // The statement was remembered twice but is kept once.
    EXPECT_EQ(assist->history().entries(), QStringList{"select * from EMPLOYEE"});
}

} // namespace
} // namespace lirko
