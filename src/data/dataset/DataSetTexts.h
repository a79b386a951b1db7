#pragma once

// The result set's own message texts, each written here once, for every layer that raises them.

namespace lirko {

inline constexpr char kMissingDataPacketText[] = "Missing data provider or data packet";
inline constexpr char kFieldNotFoundText[] = "Field '%s' not found";
inline constexpr char kFieldReadOnlyText[] = "Field '%s' cannot be modified";
inline constexpr char kNotEditingText[] = "Dataset not in edit or insert mode";
inline constexpr char kDataSetReadOnlyText[] = "Cannot modify a read-only dataset";
inline constexpr char kInvalidIntegerText[] = "'%s' is not a valid integer value";
// Told by whatever turns rows into statements: the resolver of an apply, the SQL text of rows.
inline constexpr char kNoTableNameText[] = "Unable to resolve records.  Table name not found.";
inline constexpr char kNoKeyText[] = "Unable to find record.  No key specified";

} // namespace lirko
