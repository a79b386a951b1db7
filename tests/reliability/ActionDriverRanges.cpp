// The commands on a range of shown cells: one value into every cell, fill down and deleting the
// rows, each one undo step, and a value that fails leaving nothing of its command.
#include "ActionDriver.h"
#include "core/Exceptions.h"
#include "data/dataset/RangeEdits.h"

#include <gtest/gtest.h>

namespace lirko::test {

CellRange ActionDriver::someRange(int maxRows) {
    const int shown = static_cast<int>(model_.shown().size());
    const int first = pick(shown);
    const int last = std::min(shown - 1, first + pick(maxRows));
    // NIMI and PALKKA: the key stays as it is, or an apply would meet two rows of one ID.
    const int firstColumn = kName + pick(2);
    const int lastColumn = firstColumn == kPay ? kPay : kName + pick(2);
    return {first, last, firstColumn, lastColumn};
}

std::string ActionDriver::rangeText(const CellRange& range) {
    return "rows " + std::to_string(range.firstRow + 1) + "-" + std::to_string(range.lastRow + 1) +
           (range.firstColumn == range.lastColumn ? range.firstColumn == kName ? " NIMI" : " PALKKA"
                                                  : " NIMI-PALKKA");
}

void ActionDriver::rangeEdit() {
    // A command starts by completing a pending row; one that a post refuses is left to the
    // actions on the current row.
    if (ds().editing())
        return;
    const CellRange range = someRange(5);
    const bool fill = range.rows() > 1 && chance(40);
    const bool takesPay = range.lastColumn == kPay;
    const bool takesName = range.firstColumn == kName;
    // One value for every cell: NULL, a text no number field takes, or one both fields take.
    TextCell cell;
    bool refused = false;
    std::optional<std::string> name;
    std::optional<int> pay;
    if (!fill && !chance(20)) {
        refused = takesPay && chance(15);
        if (refused) {
            cell = QStringLiteral("x");
        } else if (takesPay) {
            pay = 1000 + pick(40) * 25;
            name = std::to_string(*pay);
            cell = QString::number(*pay);
        } else {
            name = kWords[pick(static_cast<int>(std::size(kWords)))];
            cell = QString::fromStdString(*name);
        }
    }
    note((fill   ? "fill down "
          : cell ? "set '" + cell->toStdString() + "' into "
                 : "set NULL into ") +
         rangeText(range));
    const std::vector<int> shown = model_.shown();
    std::vector<int> targets(shown.begin() + range.firstRow, shown.begin() + range.lastRow + 1);
    try {
        if (fill)
            fillDown(ds(), range);
        else
            setRangeCell(ds(), range, cell);
        EXPECT_FALSE(refused) << "the refused value was taken";
    } catch (const Exception& error) {
        EXPECT_TRUE(refused) << error.message().toStdString();
        EXPECT_EQ(error.message(), QStringLiteral("'x' is not a valid integer value"));
    }
    if (refused) {
        // The first row refuses it: nothing changed, the cursor stays on that row.
        model_.current = targets.front();
        model_.follow();
        return;
    }
    const std::size_t mark = model_.steps.size();
    if (fill) {
        const ModelRow first = model_.data.rows[static_cast<std::size_t>(targets.front())];
        name = first.name;
        pay = first.pay;
        targets.erase(targets.begin());
    }
    for (const int row : targets) {
        const ModelRow& r = model_.data.rows[static_cast<std::size_t>(row)];
        const auto newName = takesName ? name : r.name;
        const auto newPay = takesPay ? pay : r.pay;
        if (newName != r.name || newPay != r.pay)
            model_.modify(row, newName, newPay);
    }
    model_.groupSince(mark);
    model_.current = targets.back();
    model_.follow();
}

void ActionDriver::rangeDelete() {
    if (ds().editing() || model_.shown().size() < 2)
        return;
    CellRange range = someRange(3);
    if (range.rows() < 2)
        range.firstRow = range.lastRow - 1 < 0 ? 0 : range.lastRow - 1;
    if (range.rows() < 2)
        range.lastRow = range.firstRow + 1;
    note("delete " + rangeText(range));
    const std::vector<int> shown = model_.shown();
    std::vector<int> targets(shown.begin() + range.firstRow, shown.begin() + range.lastRow + 1);
    EXPECT_EQ(deleteRows(ds(), range), range.rows());
    // From the last row read back, each row's next shown one becoming current.
    std::sort(targets.begin(), targets.end(), std::greater<>());
    const std::size_t mark = model_.steps.size();
    for (const int row : targets) {
        const int position = model_.positionOf(row);
        model_.remove(row);
        const auto rows = model_.shown();
        model_.current = rows.empty() ? -1
                                      : rows[static_cast<std::size_t>(
                                            std::min(position, static_cast<int>(rows.size()) - 1))];
    }
    model_.groupSince(mark);
}

} // namespace lirko::test
