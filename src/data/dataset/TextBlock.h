#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace lirko {

// One cell of rows given or taken as text: a field's editing text, or nothing for NULL, so that
// NULL and the empty text stay apart.
using TextCell = std::optional<QString>;
// Rows of cells, as copied from a dataset or pasted into one.
using TextBlock = std::vector<std::vector<TextCell>>;

} // namespace lirko
