#pragma once

#include "components/controls/KeptText.h"
#include "data/dataset/FieldDef.h"
#include "data/dataset/Value.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lirko {

// The cells the whole-value editor opens on by double-click and Ctrl+Enter: memos, binary data
// and long strings, whose values a cell cannot show whole.
bool editsWholeValue(const FieldDef& def);
// Whether the editor can show a value of the field at all: as text, or as bytes.
bool hasWholeValue(const FieldDef& def);

// One field's value whole: a text as an editable plain text, exactly as it is (line ends,
// tabs, blanks and every character kept); binary data as its size and a hex preview, with
// "Load from file..." and "Save to file...". OK hands a changed value on (the empty text as the
// empty text); an OK without a change and Cancel hand on nothing; "Set to NULL" hands on NULL.
class ValueEditorDialog : public QDialog {
public:
    ValueEditorDialog(const FieldDef& def, const Value& value, bool canModify,
                      QWidget* parent = nullptr);
    ~ValueEditorDialog() override;

    // Run by OK with the changed value: the text for a field that takes text, else the bytes
    // (nullopt for NULL). An error they raise is shown and the dialog stays open.
    std::function<void(const QString& text)> applyText;
    std::function<void(const std::optional<std::string>& bytes)> applyBytes;
    // Run by "Set to NULL"; an error it raises is shown and the dialog stays open.
    std::function<void()> applyNull;

    bool changed() const;
    // The text as it would be handed on.
    QString text() const;

    QPlainTextEdit* textEdit() const { return textEdit_; }     // null for binary data
    QLabel* sizeLabel() const { return sizeLabel_; }           // null for text
    QPlainTextEdit* hexPreview() const { return hexPreview_; } // null for text
    QPushButton* loadButton() const { return loadButton_; }    // null for text
    QPushButton* saveButton() const { return saveButton_; }    // null for text
    QPushButton* okButton() const { return okButton_; }
    QPushButton* nullButton() const { return nullButton_; } // null when nothing can be changed

    void accept() override;

private:
    void buildText(const Value& value, bool canModify);
    void buildBinary(bool canModify);
    void showBytes();
    void loadFromFile();
    void saveToFile();
    void setToNull();
    // Runs one of the apply functions; false, with the error shown, when it raised one.
    bool handOn(const std::function<void()>& apply);

    FieldDef def_;
    std::unique_ptr<KeptText> kept_;
    std::optional<std::string> bytes_;
    bool bytesChanged_ = false;
    QPlainTextEdit* textEdit_ = nullptr;
    QLabel* sizeLabel_ = nullptr;
    QPlainTextEdit* hexPreview_ = nullptr;
    QPushButton* loadButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* nullButton_ = nullptr;
};

} // namespace lirko
