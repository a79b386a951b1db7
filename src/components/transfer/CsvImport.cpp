/*
 * Runs an import from the question for a file to the report on lines left out. importCsv reads the
 * file whole, lets CsvImportDialog turn the bytes into records and a plan, and hands both to
 * importRows. What it asks goes through csvImportQuestions(), which gives the dialogs or the
 * replacement held in a file-wide pointer. A failure leaves as an exception, a stopped import as
 * false.
 */
#include "components/transfer/CsvImport.h"

#include "components/dialogs/FileChooser.h"
#include "components/progress/OpenProgress.h"
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetTexts.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>

namespace lirko {
namespace {

class ImportDialogQuestions final : public CsvImportQuestions {
public:
    QString fileName(QWidget* parent) override {
        return chooseFile(parent, FileChoice::Open, csvImportTitle(),
                          QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
    }

    bool settle(CsvImportDialog& dialog) override { return dialog.exec() == QDialog::Accepted; }

    // The text of the first left-out line goes in last, so a "%1" inside it is not taken for a
    // placeholder.
    void reportSkipped(QWidget* parent, const ImportResult& result) override {
        QMessageBox::information(
            parent, csvImportTitle(),
            QStringLiteral("%1 lines were imported, %2 left out. The first left out:\n%3")
                .arg(result.added + result.updated)
                .arg(result.skipped)
                .arg(result.firstSkipped));
    }
};

// Not owned: whoever sets it must keep it alive until it is replaced or set back to null.
CsvImportQuestions* importReplacement = nullptr;

QByteArray readWhole(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        failOpen(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()),
                 file.errorString());
    return file.readAll();
}

} // namespace

CsvImportQuestions& csvImportQuestions() {
    static ImportDialogQuestions dialogs;
    return importReplacement != nullptr ? *importReplacement : dialogs;
}

void setCsvImportQuestions(CsvImportQuestions* questions) {
    importReplacement = questions;
}

bool importCsv(QWidget* parent, ClientDataSet& dataSet, const CsvImportSetup& setup) {
    // Both checks come before the first question, so a read-only dataset raises its error before
    // the user has picked a file.
    dataSet.checkBrowseMode();
    if (!dataSet.canModify())
        throw EDatabaseError(componentMessage(dataSet.name(), QLatin1String(kDataSetReadOnlyText)));
    CsvImportQuestions& questions = csvImportQuestions();
    const QString fileName = questions.fileName(parent);
    if (fileName.isEmpty())
        return false;
    std::vector<TextDecoding> decodings{utf8Decoding()};
    decodings.insert(decodings.end(), setup.decodings.begin(), setup.decodings.end());
    CsvImportDialog dialog(readWhole(fileName), dataSet.fieldDefs(), std::move(decodings),
                           setup.keyFields, parent);
    // Import is greyed out while there is a problem, but replaced questions can answer true
    // without that button, so canImport() is checked here too.
    if (!questions.settle(dialog) || !dialog.canImport())
        return false;
    OpenProgress progress(parent, QStringLiteral("Importing rows…"));
    const ImportResult result = importRows(dataSet, dialog.records().rows, dialog.records().lines,
                                           dialog.plan(), &progress);
    if (result.cancelled)
        return false;
    if (result.skipped > 0)
        questions.reportSkipped(parent, result);
    return true;
}

} // namespace lirko
