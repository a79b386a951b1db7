#include "components/controls/DBEdit.h"

#include "components/application/Application.h"
#include "components/controls/ChangeMenu.h"
#include "components/controls/EditRefusal.h"
#include "components/controls/PrintableKey.h"
#include "components/controls/RawBytesLook.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/Field.h"
#include "data/dataset/FieldText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <limits>
#include <memory>

namespace lirko {
namespace {

// The line edit's own default (32767) would cut a longer text on display and write the cut
// text back with the next change.
constexpr int kNoLimit = std::numeric_limits<int>::max();

// Binary data has no text that stands for it: the edit shows its placeholder and never writes.
bool showsPlaceholder(const Field& field) {
    return !fieldTakesText(field.dataType());
}

QString sizeText(const Field& field) {
    const Value value = field.value();
    const auto* bytes = std::get_if<std::string>(&value);
    if (bytes == nullptr)
        return {};
    return byteCountText(bytes->size());
}

} // namespace

DBEdit::DBEdit(const QString& name, QWidget* parent, int maxLength)
    : QLineEdit(parent), link_(name, [this] { updateFromDataSet(); }), limit_(maxLength),
      commands_(*this, *this) {
    setObjectName(name);
    connect(&link_, &FieldDataLink::fieldDataChanged, this, [this] { loadFromField(); });
    connect(&link_, &FieldDataLink::editStateChanged, this, [this] { loadFromField(); });
    connect(&link_, &FieldDataLink::focusRequested, this, [this] { focusField(); });
    setMaxLength(limit_ > 0 ? limit_ : kNoLimit);
    connect(this, &QLineEdit::textEdited, this, [this] { textEditedByUser(); });
}

DBEdit::~DBEdit() = default;

void DBEdit::setDataSource(DataSource* dataSource) {
    link_.setDataSource(dataSource);
}

void DBEdit::setDataField(const QString& name) {
    link_.setFieldName(name);
}

bool DBEdit::showsField(const Field& field) const {
    return link_.field() == &field;
}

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
    // Setting the same maximum again would reset the text and lose the selection.
    const int maximum = limit_ > 0 ? limit_ : kNoLimit;
    if (maxLength() != maximum)
        setMaxLength(maximum);
}

void DBEdit::loadFromField() {
    loading_ = true;
    Field* field = link_.field();
    if (field == nullptr) {
        setText(QString());
        setPlaceholderText(QString());
        setReadOnly(false);
        setToolTip(QString());
        rawStyle_.apply(*this, false);
    } else {
        const bool placeholder = showsPlaceholder(*field);
        const Value value = field->value();
        const bool raw = showsRawBytes(field->def(), value);
        setReadOnly(placeholder);
        setToolTip(placeholder ? sizeText(*field)
                   : raw       ? rawBytesToolTip(field->def(), value)
                               : QString());
        rawStyle_.apply(*this, raw);
        applyLengthRule();
        // An unchanged text keeps the selection and cursor, so that the key that started the
        // edit replaces a selected text.
        const QString text =
            field->canModify() && !placeholder ? field->editText() : field->displayText();
        if (text != this->text())
            setText(text);
        setAlignment(isNumericType(field->dataType()) ? Qt::AlignRight : Qt::AlignLeft);
        // NULL looks different from an empty text; the text itself stays empty.
        setPlaceholderText(field->isNull() ? QStringLiteral("NULL") : QString());
    }
    modified_ = false;
    loading_ = false;
}

void DBEdit::updateRecord() {
    Field* field = link_.field();
    if (!modified_ || field == nullptr || showsPlaceholder(*field))
        return;
    if (!link_.editing())
        link_.edit();
    field->setText(text());
    modified_ = false;
}

void DBEdit::updateFromDataSet() {
    // The dataset asks before a post: a text that cannot be taken is selected, with the focus
    // in the edit, and the post fails.
    try {
        updateRecord();
    } catch (...) {
        selectAll();
        if (isVisible() && isEnabled())
            setFocus(Qt::OtherFocusReason);
        throw;
    }
}

void DBEdit::focusField() {
    if (!isVisible() || !isEnabled())
        return;
    // Another control that shows the field and has the focus keeps it.
    if (!hasFocus() && focusShowsField(*link_.field()))
        return;
    setFocus(Qt::OtherFocusReason);
}

bool DBEdit::askEdit() {
    try {
        link_.edit();
    } catch (const std::exception& error) {
        showException(error);
        return false;
    }
    return link_.editing();
}

bool DBEdit::startsChange(const QKeyEvent* event) const {
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))
        return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Insert:
        return (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
    default:
        return isPrintable(event);
    }
}

ClientDataSet* DBEdit::commandDataSet() const {
    const Field* field = link_.field();
    return field != nullptr ? &field->dataSet() : nullptr;
}

bool DBEdit::runCommand(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        showException(error);
        return false;
    }
}

bool DBEdit::clears(const Field& field) const {
    // A field shown by its placeholder has no text here, and so no NULL either.
    return !showsPlaceholder(field);
}

void DBEdit::setPendingChangesHandler(std::function<void()> handler) {
    commands_.setPendingChangesHandler(std::move(handler));
}

QMenu* DBEdit::createDataMenu() {
    QMenu* menu = createStandardContextMenu();
    if (link_.field() == nullptr)
        return menu;
    ChangeCommands commands;
    commands_.addTo(commands);
    menu->addSeparator();
    addChangeItems(*menu, commands);
    return menu;
}

void DBEdit::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createDataMenu());
    menu->exec(event->globalPos());
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    Field* field = link_.field();
    if (commands_.runKey(event)) {
        event->accept();
        return;
    }
    // The key the menu shows for "Edit whole value...": the edit takes it, so that it does not
    // reach the window's default button.
    if (isWholeValueKey(event) && commands_.canEditWholeValue()) {
        commands_.editWholeValue();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && field != nullptr) {
        // The field's value comes back; the row's state does not change.
        loadFromField();
        selectAll();
        event->accept();
        return;
    }
    if (startsChange(event)) {
        if (field == nullptr) {
            event->accept(); // nothing bound: nothing to change
            return;
        }
        if (isPrintable(event) && !field->isValidChar(event->text().front())) {
            QApplication::beep();
            event->accept();
            return;
        }
        if (!field->canModify() || showsPlaceholder(*field) || !askEdit()) {
            showEditRefusal(this, rect(), editRefusal(*field));
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::textEditedByUser() {
    modified_ = true;
    // What is typed is text, whatever the value held before.
    rawStyle_.apply(*this, false);
    if (loading_ || link_.editing())
        return;
    // A change that came without a key (context menu, undo, drop) also asks to edit first.
    Field* field = link_.field();
    const QString typed = text();
    const int cursor = cursorPosition();
    if (field == nullptr || !field->canModify() || !askEdit()) {
        loadFromField();
        return;
    }
    if (text() != typed) {
        setText(typed);
        setCursorPosition(cursor);
    }
    modified_ = true;
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A menu or another window taking the focus is not leaving the edit.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (leaving_ || !modified_)
        return;
    leaving_ = true;
    try {
        updateRecord();
    } catch (const std::exception& error) {
        showException(error);
        selectAll();
        setFocus(Qt::OtherFocusReason);
    }
    leaving_ = false;
}

} // namespace lirko
