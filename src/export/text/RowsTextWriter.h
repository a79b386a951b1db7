#pragma once

#include <string>

namespace lirko::snapshot {

// A writer of rows as the text of a file, in pieces, so that the file's writer can report its
// progress between them: the text before the rows, the rows at view positions [begin, end) (or
// places in the order read, without a view), and the text after them. One per file format.
class RowsTextWriter {
public:
    virtual ~RowsTextWriter() = default;
    virtual int rowCount() const = 0;
    virtual void appendHeader(std::string& out) const = 0;
    virtual void appendRows(int begin, int end, std::string& out) const = 0;
    virtual void appendFooter(std::string& out) const { (void)out; }
};

} // namespace lirko::snapshot
