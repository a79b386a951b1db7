#pragma once

#include <QString>

namespace lirko::snapshot {

// What the HTML table producer needs of a dataset: its fields, the display text of the current
// row and a cursor that moves forward.
class TableCursor {
public:
    virtual ~TableCursor() = default;

    virtual bool active() const = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    // The field's display label, its name when it has none.
    virtual QString displayLabel(int field) const = 0;
    // The text a grid shows for the field at the current row.
    virtual QString displayText(int field) const = 0;
    // Neither an edit nor an insertion in progress.
    virtual bool browsing() const = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
};

} // namespace lirko::snapshot
