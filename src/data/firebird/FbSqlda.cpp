/*
 * Sizes the descriptor block that the client fills in, and lays out the row buffer its columns
 * point into.
 */
#include "data/firebird/FbSqlda.h"

#include <cstring>

namespace lirko::firebird {
namespace {

std::size_t storageBytes(const XSQLVAR& var) {
    switch (var.sqltype & ~1) {
    case SQL_VARYING:
        return static_cast<std::size_t>(var.sqllen) + sizeof(short);
    case SQL_TEXT:
        return static_cast<std::size_t>(var.sqllen);
    default:
        return var.sqllen > 0 ? static_cast<std::size_t>(var.sqllen) : 8;
    }
}

} // namespace

// Replaces the block, so earlier descriptors and their data pointers are gone; allocateRow must
// follow the last description.
void FbSqlda::resize(int columns) {
    const std::size_t bytes = XSQLDA_LENGTH(columns < 1 ? 1 : columns);
    memory_ = std::make_unique<char[]>(bytes);
    std::memset(memory_.get(), 0, bytes);
    sqlda()->version = SQLDA_VERSION1;
    sqlda()->sqln = static_cast<ISC_SHORT>(columns < 1 ? 1 : columns);
}

void FbSqlda::allocateRow() {
    const int count = described();
    std::size_t total = 0;
    std::vector<std::size_t> offsets(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        offsets[static_cast<std::size_t>(i)] = total;
        // Rounds each place up to 8 bytes so that the next value starts aligned. A VARCHAR of 10
        // bytes needs 12 with its length and takes 16; an INTEGER after it sits at offset 16 and
        // ends at 24.
        total += (storageBytes(var(i)) + 7) / 8 * 8;
    }
    row_.assign(total / 8 + 1, 0);
    indicators_.assign(static_cast<std::size_t>(count) + 1, 0);
    auto* base = reinterpret_cast<char*>(row_.data());
    for (int i = 0; i < count; ++i) {
        var(i).sqldata = base + offsets[static_cast<std::size_t>(i)];
        var(i).sqlind = &indicators_[static_cast<std::size_t>(i)];
    }
}

} // namespace lirko::firebird
