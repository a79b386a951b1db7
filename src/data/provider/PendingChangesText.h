#pragma once

#include "data/provider/PendingChanges.h"

#include <QString>
#include <optional>
#include <vector>

namespace lirko {

// A value as the pending-changes listing writes it: NULL for null; text in single quotes with
// inner quotes doubled, so that NULL, 'NULL' and '' stay apart; binary data as its size and the
// hexadecimal bytes (the first 32, then "..."); numbers and dates as the grid shows them.
QString pendingValueText(const FieldDef& def, const Value& value);
// A statement parameter the same way, by its bound type.
QString pendingParamText(const SqlParam& param);

// The whole listing as plain text, for reading and for the clipboard: one block per entry in
// apply order with its kind, its changed columns ("NAME: old -> new"; an inserted row has only
// new values, a deleted row only old ones), its statement and its parameters in binding order.
// Line breaks in values show as the marks ␍ and ␊, so that every value keeps to its line.
QString pendingChangesText(const std::vector<PendingEntry>& entries,
                           const std::vector<FieldDef>& fields);

} // namespace lirko
