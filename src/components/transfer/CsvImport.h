#pragma once

#include "components/transfer/CsvImportDialog.h"

#include <QString>
#include <vector>

class QWidget;

namespace lirko {

class ClientDataSet;

// What an import asks the user: the file, the choices of the import dialog, and what is said
// when lines were left out. The program asks with dialogs; tests answer themselves (on the real
// import dialog).
class CsvImportQuestions {
public:
    virtual ~CsvImportQuestions() = default;
    // The file to read; empty when the user cancelled.
    virtual QString fileName(QWidget* parent) = 0;
    // Shows the dialog; true when the user chose Import.
    virtual bool settle(CsvImportDialog& dialog) = 0;
    // After an import that left lines out.
    virtual void reportSkipped(QWidget* parent, const ImportResult& result) = 0;
};

CsvImportQuestions& csvImportQuestions();
// Null puts the dialogs back.
void setCsvImportQuestions(CsvImportQuestions* questions);

// What the window knows that the dataset does not: the encodings besides UTF-8 and the key.
struct CsvImportSetup {
    std::vector<TextDecoding> decodings; // UTF-8 goes first by itself
    std::vector<bool> keyFields;         // per field: part of the table's key
};

// "Import CSV...": completes a pending edit, asks for a file and the import's choices, and
// imports its lines as pending changes with a progress window (Cancel keeps nothing). False when
// the user cancelled. Raises EFOpenError when the file cannot be read, and the import's error
// for a line that fails; nothing is imported then.
bool importCsv(QWidget* parent, ClientDataSet& dataSet, const CsvImportSetup& setup);

} // namespace lirko
