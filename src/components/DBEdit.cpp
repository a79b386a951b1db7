/*
 * Ties a one-line text box to one field of a dataset. Changes of the field arrive through link_
 * and reload the text, while typing sets modified_. The typed text goes into the field when the
 * link asks for it or when the box loses the focus. A key that would change the text first needs
 * the dataset to agree to an edit.
 */
#include "components/DBEdit.h"

#include "components/Application.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"

#include <QApplication>
#include <QKeyEvent>

namespace lirko {

DBEdit::DBEdit(const QString& name, QWidget* parent, int maxLength)
    : QLineEdit(parent),
      link_(name, FieldDataLink::Handlers{
                      .dataChanged = [this] { loadFromField(); },
                      .editingChanged = [this] { loadFromField(); },
                      .updateData = [this] { updateRecord(); },
                      .activeChanged = {},
                      .focusControl = [this] { setFocus(Qt::OtherFocusReason); },
                  }),
      limit_(maxLength) {
    setObjectName(name);
    setMaxLength(limit_ > 0 ? limit_ : 32767);
    connect(this, &QLineEdit::textEdited, this, [this] { modified_ = true; });
}

DBEdit::~DBEdit() = default;

void DBEdit::setDataSource(DataSource* dataSource) { link_.setDataSource(dataSource); }

void DBEdit::setDataField(const QString& name) { link_.setFieldName(name); }

// A text field replaces a positive limit_ with its own size: a box built with 10 on a field of
// size 30 ends up with 30. For other types limit_ becomes 0, which stands for no limit of its own
// and sets 32767.
void DBEdit::applyLengthRule() {
    Field* field = link_.field();
    if (field == nullptr)
        return;
    const FieldType type = field->dataType();
    if (type == FieldType::ftString || type == FieldType::ftWideString) {
        if (limit_ > 0)
            limit_ = field->size();
    } else {
        limit_ = 0;
    }
    setMaxLength(limit_ > 0 ? limit_ : 32767);
}

void DBEdit::loadFromField() {
    loading_ = true;
    Field* field = link_.field();
    if (field == nullptr) {
        setText(QString());
    } else {
        // The limit has to be set before the text, because QLineEdit cuts text longer than its
        // current maximum.
        applyLengthRule();
        setText(field->canModify() ? field->editText() : field->displayText());
        setAlignment(isNumericType(field->dataType()) ? Qt::AlignRight : Qt::AlignLeft);
    }
    // setText does not emit textEdited, so loading leaves only this flag to clear.
    modified_ = false;
    loading_ = false;
}

void DBEdit::updateRecord() {
    Field* field = link_.field();
    if (!modified_ || field == nullptr)
        return;
    // If setText throws, modified_ stays true and the typed text is tried again at the next
    // update.
    field->setText(text());
    modified_ = false;
}

bool DBEdit::startsChange(const QKeyEvent* event) const {
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))
        return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Insert:
        // Shift+Insert pastes; Insert with other modifiers changes nothing.
        return event->modifiers() == Qt::ShiftModifier;
    default:
        break;
    }
    const QString text = event->text();
    return !text.isEmpty() && text.front().isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    Field* field = link_.field();
    if (event->key() == Qt::Key_Escape && field != nullptr) {
        loadFromField();
        selectAll();
        event->accept();
        return;
    }
    if (field != nullptr && startsChange(event)) {
        const QString text = event->text();
        if (!text.isEmpty() && text.front().isPrint() && !field->isValidChar(text.front())) {
            QApplication::beep();
            event->accept();
            return;
        }
        // The edit starts before the key is passed on, since a change of the editing state reloads
        // the text and would wipe out a character already inserted.
        if (!link_.canModify() || !link_.edit()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // leaving_ stops a second focus loss during the error handling from writing the same text
    // again.
    if (leaving_ || !modified_)
        return;
    leaving_ = true;
    try {
        updateRecord();
    } catch (const std::exception& error) {
        if (auto* app = Application::instance())
            app->handleException(error);
        selectAll();
        setFocus(Qt::OtherFocusReason);
    }
    leaving_ = false;
}

} // namespace lirko
