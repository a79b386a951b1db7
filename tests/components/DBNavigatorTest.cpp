/*
 * Checks the button bar that steers a data set: which buttons are enabled in which situation, how
 * they look and repeat, and what a click does. A parameterised test brings the data set into a
 * state and compares the whole bar as one string, so a wrongly enabled button shows as well as a
 * wrongly disabled one. The other tests click buttons and read the record number, state and change
 * count, with confirmations and errors collected by the fixture's hooks. The last test clears the
 * hook to inspect the real confirmation box.
 */
#include "ControlsFixture.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <set>

namespace lirko::test {
namespace {

// The enabled buttons in bar order: a letter per enabled button, "-" per disabled one.
QString enabledSet(const DBNavigator& nav) {
    // Indexed by the button's enum value, so the letters must stay in enum order, one per button.
    // Post is O because P stands for Prior.
    static const char kLetters[] = "FPNLIDEOCR"; // First Prior Next Last Insert Delete Edit pOst
                                                 // Cancel Refresh
    QString result;
    for (int i = 0; i < DBNavigator::ButtonCount; ++i)
        result += nav.button(static_cast<DBNavigator::Button>(i))->isEnabled()
                      ? QChar::fromLatin1(kLetters[i])
                      : QChar(u'-');
    return result;
}

// A row count of -1 means that the data set is never opened. reach then brings it into the state
// to be checked, and enabled is the string expected from enabledSet.
struct Situation {
    const char* name;
    int rows;
    std::function<void(ClientDataSet&)> reach;
    const char* enabled;
};

class NavigatorSituations : public ControlsTest, public ::testing::WithParamInterface<Situation> {};

TEST_P(NavigatorSituations, EnablesTheButtonsOfTheSituation) {
    const Situation& s = GetParam();
    if (s.rows >= 0)
        open(s.rows);
    s.reach(ds);
    EXPECT_EQ(enabledSet(*nav), QString::fromLatin1(s.enabled));
}

// The first row turns off First and Prior, giving "--NLIDE--R", and the last row turns off Next
// and Last. While a row is edited or inserted, Edit is off and Post and Cancel are on, giving
// "FPNLID-OCR". Calling edit() on an empty result expects that same set.
INSTANTIATE_TEST_SUITE_P(
    States, NavigatorSituations,
    ::testing::Values(
        Situation{"closed", -1, [](ClientDataSet&) {}, "----------"},
        Situation{"closedAfterOpen", 3, [](ClientDataSet& ds) { ds.close(); }, "----------"},
        Situation{"empty", 0, [](ClientDataSet&) {}, "----I-E--R"},
        Situation{"first", 3, [](ClientDataSet&) {}, "--NLIDE--R"},
        Situation{"middle", 3, [](ClientDataSet& ds) { ds.next(); }, "FPNLIDE--R"},
        Situation{"last", 3, [](ClientDataSet& ds) { ds.last(); }, "FP--IDE--R"},
        Situation{"edit", 3,
                  [](ClientDataSet& ds) {
                      ds.next();
                      ds.edit();
                  },
                  "FPNLID-OCR"},
        Situation{"insert", 3,
                  [](ClientDataSet& ds) {
                      ds.next();
                      ds.insert();
                  },
                  "FPNLID-OCR"},
        Situation{"insertIntoEmpty", 0, [](ClientDataSet& ds) { ds.edit(); }, "FPNLID-OCR"},
        Situation{"backToBrowse", 3,
                  [](ClientDataSet& ds) {
                      ds.edit();
                      ds.cancel();
                  },
                  "--NLIDE--R"}),
    [](const ::testing::TestParamInfo<Situation>& p) { return std::string(p.param.name); });

TEST_F(ControlsTest, ButtonsHaveHintsSymbolsAndTheRepeatOfPriorAndNext) {
    const QStringList hints{"First record",  "Prior record",  "Next record", "Last record",
                            "Insert record", "Delete record", "Edit record", "Post edit",
                            "Cancel edit",   "Refresh data"};
    // Holds each button's text, or its icon's cache key if it has no text. Its size equals the
    // number of buttons only if no two look alike.
    std::set<QString> symbols;
    for (int i = 0; i < DBNavigator::ButtonCount; ++i) {
        const auto which = static_cast<DBNavigator::Button>(i);
        SCOPED_TRACE(hints[i].toStdString());
        EXPECT_EQ(DBNavigator::hintText(which), hints[i]);
        QToolButton* button = nav->button(which);
        EXPECT_FALSE(button->text().isEmpty() && button->icon().isNull());
        symbols.insert(button->text().isEmpty() ? QString::number(button->icon().cacheKey())
                                                : button->text());
        const bool repeats = which == DBNavigator::nbPrior || which == DBNavigator::nbNext;
        EXPECT_EQ(button->autoRepeat(), repeats);
        if (repeats) {
            // Holding the button down repeats the click after 400 ms and then every 100 ms.
            EXPECT_EQ(button->autoRepeatDelay(), 400);
            EXPECT_EQ(button->autoRepeatInterval(), 100);
        }
    }
    EXPECT_EQ(symbols.size(), std::size_t{DBNavigator::ButtonCount});
}

TEST_F(ControlsTest, ButtonsRunTheirActions) {
    open(3);
    QTest::mouseClick(nav->button(DBNavigator::nbLast), Qt::LeftButton);
    EXPECT_EQ(ds.recNo(), 3);
    QTest::mouseClick(nav->button(DBNavigator::nbPrior), Qt::LeftButton);
    EXPECT_EQ(ds.recNo(), 2);
    QTest::mouseClick(nav->button(DBNavigator::nbFirst), Qt::LeftButton);
    EXPECT_EQ(ds.recNo(), 1);
    QTest::mouseClick(nav->button(DBNavigator::nbNext), Qt::LeftButton);
    EXPECT_EQ(ds.recNo(), 2);
    // The new row takes position 2 and pushes the old one down, so the record number stays 2.
    // Cancel removes it, leaving 3 rows.
    QTest::mouseClick(nav->button(DBNavigator::nbInsert), Qt::LeftButton);
    EXPECT_EQ(ds.state(), DataSetState::dsInsert);
    EXPECT_EQ(ds.recNo(), 2);
    QTest::mouseClick(nav->button(DBNavigator::nbCancel), Qt::LeftButton);
    EXPECT_EQ(ds.recordCount(), 3);
    QTest::mouseClick(nav->button(DBNavigator::nbEdit), Qt::LeftButton);
    EXPECT_EQ(ds.state(), DataSetState::dsEdit);
    // Gives the post a real change to count.
    ds.field(1).setText(QStringLiteral("new"));
    QTest::mouseClick(nav->button(DBNavigator::nbPost), Qt::LeftButton);
    EXPECT_EQ(ds.state(), DataSetState::dsBrowse);
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ControlsTest, DeleteAsksAndOnlyOkDeletes) {
    open(3);
    // The refusal comes first, so the second half still starts from all 3 rows.
    confirmAnswer = false;
    QTest::mouseClick(nav->button(DBNavigator::nbDelete), Qt::LeftButton);
    EXPECT_EQ(confirms, QStringList{"Delete record?"});
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.changeCount(), 0);

    confirmAnswer = true;
    QTest::mouseClick(nav->button(DBNavigator::nbDelete), Qt::LeftButton);
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_EQ(nimiAt(0), "row2");
}

TEST_F(ControlsTest, RefreshPostsTheChangeThenIsRefused) {
    open(3);
    ds.edit();
    ds.field(1).setText(QStringLiteral("kept"));
    // The pending edit is posted first, and that posted change is then the reason for refusing the
    // refresh. The text typed by the user must survive in the row.
    QTest::mouseClick(nav->button(DBNavigator::nbRefresh), Qt::LeftButton);
    EXPECT_EQ(errors, QStringList{"ClientDataSetLir: Must apply updates before refreshing data."});
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_EQ(nimiAt(0), "kept");
}

TEST_F(ControlsTest, TheConfirmBoxIsTitledConfirmWithoutIconOkDefault) {
    // An empty hook makes confirm() open its real box.
    setConfirmHook({});
    QString title, text;
    // Starts with a value other than the expected one, so the check fails if the box was never
    // inspected.
    QMessageBox::Icon icon = QMessageBox::Warning;
    bool okDefault = false, hasCancel = false;
    // confirm() blocks until the box is answered, so the inspection is queued beforehand and runs
    // in the box's event loop. It copies out what it needs before the click on Cancel closes the
    // box and makes confirm() return false.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        okDefault = box->defaultButton() == box->button(QMessageBox::Ok);
        hasCancel = box->button(QMessageBox::Cancel) != nullptr;
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_FALSE(confirm(nullptr, QStringLiteral("Delete record?")));
    EXPECT_EQ(title, "Confirm");
    EXPECT_EQ(text, "Delete record?");
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_TRUE(okDefault);
    EXPECT_TRUE(hasCancel);
}

} // namespace
} // namespace lirko::test
