#pragma once

#include <ibase.h>
#include <memory>
#include <string>
#include <vector>

namespace lirko::firebird {

// An XSQLDA with room for a given number of columns and, for output, one buffer that holds the
// data and null indicators of all of them, reused for every row.
class FbSqlda {
public:
    FbSqlda() { resize(1); }

    void resize(int columns);
    XSQLDA* get() { return sqlda(); }
    const XSQLDA* get() const { return reinterpret_cast<const XSQLDA*>(memory_.get()); }
    int described() const { return get()->sqld; }
    bool needsMoreRoom() const { return get()->sqld > get()->sqln; }
    XSQLVAR& var(int index) { return sqlda()->sqlvar[index]; }
    const XSQLVAR& var(int index) const { return get()->sqlvar[index]; }

    // Points every described column at its place in one row buffer.
    void allocateRow();

private:
    XSQLDA* sqlda() { return reinterpret_cast<XSQLDA*>(memory_.get()); }

    std::unique_ptr<char[]> memory_;
    std::vector<std::int64_t> row_; // 8-byte aligned storage for the row
    std::vector<short> indicators_;
};

} // namespace lirko::firebird
