#pragma once

class QWidget;

namespace lirko {

class DataSource;
class ValueEditorDialog;

// Opens the whole-value editor on one field of the data source's current row, window-modal; it
// deletes itself when closed. OK sets the field as typing does: the row goes into edit through
// the data source (AutoEdit) and the value is set, not posted; the empty text sets the empty
// text, and "Set to NULL" sets NULL. A value the field refuses (a text too long) is shown, the
// editor stays open, and the row stays as it was before. Null when the field has no value to
// show whole.
ValueEditorDialog* openWholeValueEditor(QWidget* parent, DataSource& source, int column);

} // namespace lirko
