/*
 * Turns a file's bytes into records and lets the user settle how they go into the fields. Data
 * runs one way: readFile decodes the bytes, guesses what it may, parses the text and ends in
 * fillMapping, which rebuilds the column table and sets the buttons; plan() then reads the answers
 * straight from the controls. A change of encoding or separator starts again at readFile, a change
 * of the header box at fillMapping. The problem text is the shared state that decides whether an
 * import is possible.
 */
#include "components/transfer/CsvImportDialog.h"

#include "core/Exceptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace lirko {
namespace {

// The lines of the file the preview shows.
constexpr int kPreviewLines = 10;

// In the order of the separator box's items: an index into one is used as an index into the other.
const QChar kSeparators[] = {u',', u';', u'\t'};

// Counts line feeds, also those inside quoted values. With count 2, "a\nb\nc" moves end to 2, then
// 4, and gives "a\nb\n"; when the line feeds run out first, end becomes -1 and the whole text is
// returned.
QString firstLines(const QString& text, int count) {
    qsizetype end = 0;
    for (int line = 0; line < count && end >= 0; ++line) {
        end = text.indexOf(u'\n', end);
        if (end >= 0)
            ++end;
    }
    return end < 0 ? text : text.left(end);
}

} // namespace

QString csvImportTitle() {
    return QStringLiteral("Import CSV");
}

TextDecoding utf8Decoding() {
    return {QStringLiteral("UTF-8"),
            [](const QByteArray& bytes) { return snapshot::decodeUtf8Csv(bytes); }};
}

CsvImportDialog::CsvImportDialog(QByteArray bytes, std::vector<FieldDef> fields,
                                 std::vector<TextDecoding> decodings,
                                 const std::vector<bool>& keyFields, QWidget* parent)
    : QDialog(parent), bytes_(std::move(bytes)), fields_(std::move(fields)),
      decodings_(std::move(decodings)), preview_(new QPlainTextEdit(this)),
      encoding_(new QComboBox(this)), separator_(new QComboBox(this)),
      header_(new QCheckBox(QStringLiteral("The first line holds field names"), this)),
      mapping_(new QTableWidget(this)),
      allNew_(new QRadioButton(QStringLiteral("Every line is a new row"), this)),
      byKey_(new QRadioButton(
          QStringLiteral("A line with the key of a row changes that row; the others are new"),
          this)),
      keys_(new QListWidget(this)),
      skipFailed_(new QCheckBox(QStringLiteral("Leave out lines that fail, and count them"), this)),
      problemLabel_(new QLabel(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Cancel, this)) {
    setObjectName(QStringLiteral("CsvImportDialog"));
    setWindowTitle(csvImportTitle());
    // readFile indexes this list without a check for an empty one, so there has to be at least one
    // decoding.
    if (decodings_.empty())
        decodings_.push_back(utf8Decoding());

    preview_->setReadOnly(true);
    preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
    preview_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    preview_->setMaximumHeight(preview_->fontMetrics().lineSpacing() * (kPreviewLines + 2));
    for (const TextDecoding& decoding : decodings_)
        encoding_->addItem(decoding.name);
    separator_->addItems(
        {QStringLiteral("Comma"), QStringLiteral("Semicolon"), QStringLiteral("Tab")});

    mapping_->setColumnCount(2);
    mapping_->setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Field")});
    mapping_->horizontalHeader()->setStretchLastSection(true);
    mapping_->verticalHeader()->hide();

    // The two radio buttons share the dialog as parent, which makes them exclude each other.
    allNew_->setChecked(true);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        auto* item = new QListWidgetItem(fields_[i].name, keys_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // keyFields may be shorter than the fields; those past its end start unchecked.
        item->setCheckState(i < keyFields.size() && keyFields[i] ? Qt::Checked : Qt::Unchecked);
    }
    // Matches byKey_, which starts unchecked; from then on its toggled signal switches the list.
    keys_->setEnabled(false);
    keys_->setMaximumHeight(keys_->fontMetrics().lineSpacing() * 5);
    connect(byKey_, &QRadioButton::toggled, keys_, &QWidget::setEnabled);

    problemLabel_->setWordWrap(true);
    problemLabel_->setObjectName(QStringLiteral("CsvImportProblem"));
    QPushButton* import =
        buttons_->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole);
    import->setDefault(true);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Encoding:"), encoding_);
    form->addRow(QStringLiteral("&Separator:"), separator_);
    form->addRow(QString(), header_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The first lines of the file:"), this));
    layout->addWidget(preview_);
    layout->addLayout(form);
    layout->addWidget(mapping_, 1);
    layout->addWidget(allNew_);
    layout->addWidget(byKey_);
    auto* keyLabel = new QLabel(QStringLiteral("&Key fields:"), this);
    keyLabel->setBuddy(keys_);
    layout->addWidget(keyLabel);
    layout->addWidget(keys_);
    layout->addWidget(skipFailed_);
    layout->addWidget(problemLabel_);
    layout->addWidget(buttons_);
    resize(560, 600);

    // Runs once the controls are all built, since it ends by setting the problem label and the
    // buttons, and before the connections below, so this first fill sets off no second read.
    readFile(true);
    connect(encoding_, &QComboBox::currentIndexChanged, this, [this] { readFile(true); });
    // A separator the user picked is read with guess off, or the guess would at once overwrite the
    // choice. A new encoding gives new text, so there both guesses are made again.
    connect(separator_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            readFile(false);
    });
    connect(header_, &QCheckBox::toggled, this, [this] {
        if (!filling_)
            fillMapping();
    });
}

CsvImportDialog::~CsvImportDialog() = default;

// Starts from no problem and no records, so a failure at a later step leaves an empty record list
// and its reason, never the records of the previous read.
void CsvImportDialog::readFile(bool guess) {
    const TextDecoding& decoding =
        decodings_[static_cast<std::size_t>(std::max(0, encoding_->currentIndex()))];
    const std::optional<QString> text = decoding.decode(bytes_);
    problem_.clear();
    records_ = {};
    text_ = text.value_or(QString());
    preview_->setPlainText(firstLines(text_, kPreviewLines));
    if (!text) {
        problem_ = QStringLiteral("The file is not text in %1.").arg(decoding.name);
    } else {
        // Setting the separator and header controls below fires their signals; this flag keeps
        // those handlers from reading or filling again halfway through.
        filling_ = true;
        if (guess) {
            // The guess's position in kSeparators is its index in the box: a semicolon gives 1.
            const QChar guessed = snapshot::guessCsvSeparator(text_);
            separator_->setCurrentIndex(static_cast<int>(
                std::find(std::begin(kSeparators), std::end(kSeparators), guessed) -
                std::begin(kSeparators)));
        }
        try {
            records_ = snapshot::readCsv(
                text_, kSeparators[static_cast<std::size_t>(separator_->currentIndex())]);
        } catch (const Exception& error) {
            // The assignment did not happen, so records_ is still empty and the mapping table will
            // have no rows.
            problem_ = error.message();
        }
        if (guess && !records_.rows.empty()) {
            // One cell of the first line that names a field is enough to take that line for a
            // header.
            const std::vector<int> named = fieldsNamed(fields_, records_.rows.front());
            header_->setChecked(
                std::any_of(named.begin(), named.end(), [](int field) { return field >= 0; }));
        }
        filling_ = false;
        if (problem_.isEmpty() && records_.rows.empty())
            problem_ = QStringLiteral("The file holds no lines.");
    }
    fillMapping();
}

// Builds the table anew, so field choices made by hand are lost whenever the file is read again or
// the header box changes.
void CsvImportDialog::fillMapping() {
    const bool header = header_->isChecked() && !records_.rows.empty();
    std::vector<TextCell> names;
    if (header)
        names = records_.rows.front();
    // The longest record sets the number of columns: lines of 3 and 5 cells give 5.
    std::size_t width = 0;
    for (const auto& row : records_.rows)
        width = std::max(width, row.size());
    std::vector<int> chosen = header ? fieldsNamed(fields_, names) : std::vector<int>();
    // Without a header, columns go to fields by position. With 3 fields and 5 columns this gives
    // 0, 1, 2, -1, -1, where -1 means skipped.
    if (!header)
        for (std::size_t c = 0; c < width; ++c)
            chosen.push_back(c < fields_.size() ? static_cast<int>(c) : -1);
    // A header line shorter than the longest record leaves its further columns skipped.
    chosen.resize(width, -1);

    mapping_->setRowCount(static_cast<int>(width));
    for (std::size_t c = 0; c < width; ++c) {
        const int row = static_cast<int>(c);
        // A cell can be null as well as empty; both show the column's number, counted from 1.
        const QString name = c < names.size() && names[c] ? *names[c] : QString();
        auto* item = new QTableWidgetItem(name.isEmpty() ? QString::number(c + 1) : name);
        item->setFlags(Qt::ItemIsEnabled);
        mapping_->setItem(row, 0, item);
        auto* box = new QComboBox(mapping_);
        box->addItem(QStringLiteral("(skip)"));
        for (const FieldDef& field : fields_)
            box->addItem(field.name);
        // "(skip)" takes index 0, so field f sits at f + 1 and -1 lands on "(skip)".
        box->setCurrentIndex(chosen[c] + 1);
        mapping_->setCellWidget(row, 1, box);
    }
    problemLabel_->setText(problem_);
    problemLabel_->setVisible(!problem_.isEmpty());
    // While a problem stands, Cancel is the default button and Import is disabled.
    buttons_->button(QDialogButtonBox::Cancel)->setDefault(!canImport());
    for (QAbstractButton* button : buttons_->buttons())
        if (buttons_->buttonRole(button) == QDialogButtonBox::AcceptRole)
            button->setEnabled(canImport());
}

// Does nothing for a column that has no row in the table.
void CsvImportDialog::setColumnField(int column, int field) {
    if (auto* box = qobject_cast<QComboBox*>(mapping_->cellWidget(column, 1)))
        box->setCurrentIndex(field + 1);
}

bool CsvImportDialog::canImport() const {
    return problem_.isEmpty();
}

QString CsvImportDialog::problem() const {
    return problem_;
}

// Undoes the shift of the field boxes: index 0 becomes -1, index 3 becomes field 2. Key fields are
// collected even when updateByKey is false.
ImportPlan CsvImportDialog::plan() const {
    ImportPlan plan;
    for (int row = 0; row < mapping_->rowCount(); ++row) {
        const auto* box = qobject_cast<QComboBox*>(mapping_->cellWidget(row, 1));
        plan.fields.push_back(box ? box->currentIndex() - 1 : -1);
        plan.columnNames.push_back(mapping_->item(row, 0)->text());
    }
    plan.updateByKey = byKey_->isChecked();
    for (int i = 0; i < keys_->count(); ++i)
        if (keys_->item(i)->checkState() == Qt::Checked)
            plan.keyFields.push_back(i);
    plan.skipFailedLines = skipFailed_->isChecked();
    // Records keep the header line, so the import starts at 1 to pass over it.
    plan.firstRow = header_->isChecked() && !records_.rows.empty() ? 1 : 0;
    return plan;
}

} // namespace lirko
