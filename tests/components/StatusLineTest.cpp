/*
 * Checks the sentence built for the status line from a set of plain facts. Each case fills the
 * facts by position, and the expected text shows the order of the parts: where the cursor stands,
 * changes pending, how the last update ended, and the statement the rows came from. Parts with
 * nothing to say are left out together with their separator.
 */
#include "components/controls/StatusLine.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace lirko {
namespace {

TEST(StatusLine, SaysWhereTheCursorStandsWhatIsPendingAndHowUpdateEnded) {
    // The seconds are there to be dropped: 12:04:31 shows as 12:04.
    const QTime at(12, 4, 31);
    // The three numbers after the first flag are the row, the rows shown and the rows in all, so
    // {true, 3, 5, 20, true} reads "Row 3 of 5 shown, 20 in all". The last two numbers differ only
    // under a filter.
    const struct {
        const char* name;
        StatusFacts facts;
        const char* text;
    } cases[] = {
        {"closed", {}, "No rows open"},
        {"closed with an outcome",
         {false, 0, 0, 0, false, 0, cancelledText(), {}},
         "No rows open · Cancelled: nothing was written"},
        {"no rows", {true, 0, 0, 0, false, 0, {}, {}}, "No rows"},
        {"a position", {true, 18, 20, 20, false, 0, {}, {}}, "Row 18 of 20"},
        {"thousands", {true, 1, 100000, 100000, false, 0, {}, {}}, "Row 1 of 100,000"},
        {"a filter", {true, 3, 5, 20, true, 0, {}, {}}, "Row 3 of 5 shown, 20 in all"},
        {"a filter hiding every row", {true, 0, 0, 20, true, 0, {}, {}}, "No row shown, 20 in all"},
        {"one change", {true, 1, 3, 3, false, 1, {}, {}}, "Row 1 of 3 · 1 change pending"},
        {"sent",
         {true, 2, 3, 3, false, 0, sentText(3, at), {}},
         "Row 2 of 3 · 3 rows sent at 12:04"},
        {"one sent",
         {true, 2, 3, 3, false, 0, sentText(1, at), {}},
         "Row 2 of 3 · 1 row sent at 12:04"},
        {"failed, still pending",
         {true, 2, 3, 3, false, 2, failedText(at), {}},
         "Row 2 of 3 · 2 changes pending · Update failed at 12:04: nothing was written"},
        {"rows of an earlier statement",
         {true, 1, 3, 3, false, 0, {}, QStringLiteral("select * from lir")},
         "Row 1 of 3 · rows of: select * from lir"},
    };
    // Numbers are grouped by the default locale, so "100,000" needs US English; the default is put
    // back for the tests that follow.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(statusLineText(c.facts), QString::fromUtf8(c.text));
    }
    QLocale::setDefault(previous);
}

} // namespace
} // namespace lirko
