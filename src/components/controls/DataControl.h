#pragma once

class QWidget;

namespace lirko {

class Field;

// A control that shows fields of a data source. When a post fails its required check, the
// focus goes to one control that shows the field: a control that already holds the focus for
// that field keeps it; otherwise an edit bound to just that field goes before a grid.
class DataControl {
public:
    virtual ~DataControl() = default;
    virtual bool showsField(const Field& field) const = 0;
    // Bound to this one field (an edit), as opposed to showing all fields (a grid).
    virtual bool boundTo(const Field& /*field*/) const { return false; }
};

// The focus is in a data control (or its cell editor) that shows the field.
bool focusShowsField(const Field& field);
// A visible, enabled edit in the window that is bound to the field.
bool windowHasEditFor(const QWidget* window, const Field& field);

} // namespace lirko
