#pragma once

#include "data/dataset/FieldDef.h"
#include "data/dataset/ImportRows.h"
#include "export/text/CsvReader.h"

#include <QByteArray>
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;

namespace lirko {

// "Import CSV": the title of the import's file question, its dialog and its report.
QString csvImportTitle();

// A character encoding a file may be in: its name and how its bytes become text (nothing when
// they are not text of that encoding).
struct TextDecoding {
    QString name;
    std::function<std::optional<QString>(const QByteArray&)> decode;
};

// UTF-8, with or without a byte order mark.
TextDecoding utf8Decoding();

// What "Import CSV..." asks about a file before it imports it: its first lines, its encoding
// (the first given, UTF-8, unless another is chosen), its separator (guessed), whether the first
// line holds field names (guessed: it names a field), the field each column goes into (by the
// names of the first line, else in order; any column can be left out), and whether lines are
// new rows or change the row with their key (the key fields given, changeable). The file is read
// again at each change; a file that cannot be read says why and cannot be imported.
class CsvImportDialog : public QDialog {
public:
    CsvImportDialog(QByteArray bytes, std::vector<FieldDef> fields,
                    std::vector<TextDecoding> decodings, const std::vector<bool>& keyFields,
                    QWidget* parent = nullptr);
    ~CsvImportDialog() override;

    // The file's records (a header line among them: the plan leaves it out) and the plan for
    // them. Only while the file reads (canImport()).
    const snapshot::CsvRecords& records() const { return records_; }
    ImportPlan plan() const;
    bool canImport() const;
    QString problem() const; // why the file does not read, or empty

    // The controls, for the window's own tests and scripted runs.
    QComboBox* encodingBox() const { return encoding_; }
    QComboBox* separatorBox() const { return separator_; }
    QCheckBox* headerBox() const { return header_; }
    // One row per column of the file; column 1 holds the choice of field ("(skip)" first).
    QTableWidget* mappingTable() const { return mapping_; }
    // The choice of field of a file column: its index, or -1 for left out.
    void setColumnField(int column, int field);
    QRadioButton* byKeyButton() const { return byKey_; }
    QListWidget* keyList() const { return keys_; }
    QCheckBox* skipFailedBox() const { return skipFailed_; }
    QPlainTextEdit* preview() const { return preview_; }

private:
    void readFile(bool guess);
    void fillMapping();

    QByteArray bytes_;
    std::vector<FieldDef> fields_;
    std::vector<TextDecoding> decodings_;
    QString text_;
    snapshot::CsvRecords records_; // every record of the file, the header too
    QString problem_;

    QPlainTextEdit* preview_;
    QComboBox* encoding_;
    QComboBox* separator_;
    QCheckBox* header_;
    QTableWidget* mapping_;
    QRadioButton* allNew_;
    QRadioButton* byKey_;
    QListWidget* keys_;
    QCheckBox* skipFailed_;
    QLabel* problemLabel_;
    QDialogButtonBox* buttons_;
    bool filling_ = false;
};

} // namespace lirko
