/*
 * Builds a search and filter bar for a grid and runs both against the grid's open dataset. A
 * search moves the dataset's current record, while a filter is set on the dataset as its text,
 * column or case option changes. The data link tells the bar of a new result, on which the column
 * list is rebuilt and the filter text cleared with filtering held off by a flag. The link is
 * attached when the bar is opened, but searches ask the grid for its dataset each time.
 */
#include "components/controls/FindBar.h"

#include "components/application/Application.h"
#include "components/controls/DBGrid.h"
#include "components/controls/DataSetModel.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

namespace lirko {
namespace {

void addShortcut(QWidget* page, const QKeySequence& keys, const std::function<void()>& action) {
    auto* shortcut = new QShortcut(keys, page);
    // Anywhere in the window while the page shows: only one page shows at a time.
    shortcut->setContext(Qt::WindowShortcut);
    // The page is the connection's context object, so the action is no longer called once the page
    // is destroyed.
    QObject::connect(shortcut, &QShortcut::activated, page, action);
}

QToolButton* addButton(QLayout* layout, QWidget* parent, const QString& text, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    layout->addWidget(button);
    return button;
}

} // namespace

FindBar::FindBar(DBGrid* grid, QWidget* page)
    : QWidget(page), grid_(grid), link_(*this), findEdit_(new QLineEdit(this)),
      columnBox_(new QComboBox(this)), caseBox_(new QCheckBox(QStringLiteral("Match case"), this)),
      note_(new QLabel(this)), filterEdit_(new QLineEdit(this)) {
    // of() finds the bar by this name, so the grid needs its final object name before the bar is
    // built: a grid named Orders gets OrdersFindBar.
    setObjectName(grid->objectName() + QStringLiteral("FindBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(QStringLiteral("Find:"), this));
    findEdit_->setObjectName(QStringLiteral("FindText"));
    findEdit_->setPlaceholderText(QStringLiteral("Enter, F3: next; Shift+F3: previous"));
    layout->addWidget(findEdit_, 2);
    QToolButton* previous = addButton(layout, this, QStringLiteral("\u25B2"),
                                      QStringLiteral("Previous match (Shift+F3)"));
    QToolButton* next =
        addButton(layout, this, QStringLiteral("\u25BC"), QStringLiteral("Next match (F3)"));
    columnBox_->setObjectName(QStringLiteral("FindColumn"));
    columnBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(columnBox_);
    caseBox_->setObjectName(QStringLiteral("FindCase"));
    layout->addWidget(caseBox_);
    note_->setObjectName(QStringLiteral("FindNote"));
    layout->addWidget(note_, 1);
    layout->addWidget(new QLabel(QStringLiteral("Filter:"), this));
    filterEdit_->setObjectName(QStringLiteral("FilterText"));
    filterEdit_->setPlaceholderText(QStringLiteral("Ctrl+Shift+F: rows containing"));
    layout->addWidget(filterEdit_, 2);
    QToolButton* close =
        addButton(layout, this, QStringLiteral("\u2715"), QStringLiteral("Close (Escape)"));
    // This entry stays at index 0, which column() and fillColumns() rely on. It is added before
    // the signals are connected, because the first item changes the current index.
    columnBox_->addItem(QStringLiteral("All columns"));

    connect(previous, &QToolButton::clicked, this, [this] { findNext(SearchDirection::Backward); });
    connect(next, &QToolButton::clicked, this, [this] { findNext(SearchDirection::Forward); });
    connect(close, &QToolButton::clicked, this, [this] { closeBar(); });
    connect(findEdit_, &QLineEdit::textChanged, this, [this] { setNote({}); });
    connect(filterEdit_, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connect(columnBox_, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    connect(caseBox_, &QCheckBox::toggled, this, [this] { applyFilter(); });

    // The shortcuts belong to the page and not to the bar, since a hidden widget's shortcuts do
    // not fire and these must open the bar.
    addShortcut(page, QKeySequence(Qt::CTRL | Qt::Key_F), [this] { openFind(); });
    addShortcut(page, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), [this] { openFilter(); });
    addShortcut(page, QKeySequence(Qt::Key_F3), [this] { findNext(SearchDirection::Forward); });
    addShortcut(page, QKeySequence(Qt::SHIFT | Qt::Key_F3),
                [this] { findNext(SearchDirection::Backward); });
    hide();
}

FindBar::~FindBar() = default;

// FindBar declares no Q_OBJECT, so the search is for a plain QWidget by name and the cast then
// checks the type. Only direct children of the grid's parent count, so a bar built on another page
// is not found.
FindBar* FindBar::of(const DBGrid& grid) {
    QWidget* page = grid.parentWidget();
    return page == nullptr
               ? nullptr
               : dynamic_cast<FindBar*>(page->findChild<QWidget*>(
                     grid.objectName() + QStringLiteral("FindBar"), Qt::FindDirectChildrenOnly));
}

ClientDataSet* FindBar::dataSet() const {
    DataSetModel* model = grid_->dataModel();
    return model->active() ? model->dataSet() : nullptr;
}

void FindBar::openFind() {
    open(findEdit_);
}

void FindBar::openFilter() {
    open(filterEdit_);
}

void FindBar::open(QLineEdit* focused) {
    // Attaches the link on the first opening, and again when the grid has been given another data
    // source. Until then the column list holds only its first entry.
    if (link_.dataSource() != grid_->dataSource()) {
        link_.setDataSource(grid_->dataSource());
        resultChanged();
    }
    show();
    focused->setFocus(Qt::ShortcutFocusReason);
    focused->selectAll();
}

void FindBar::closeBar() {
    filterEdit_->clear(); // every row shown again
    setNote({});
    hide();
    grid_->setFocus(Qt::OtherFocusReason);
}

bool FindBar::findNext(SearchDirection direction) {
    ClientDataSet* ds = dataSet();
    const QString text = findEdit_->text();
    if (ds == nullptr || text.isEmpty())
        return false;
    // Completing an edit can throw, for instance when a control's pending input is refused. This
    // runs from Qt slots and key events, which exceptions must not leave, so the error is shown
    // and the caller gets false, as for no match.
    try {
        // A pending edit is completed first, as any move does: the rows may change with it.
        ds->checkBrowseMode();
        // Record numbers start at 1 and search positions at 0: from record 5 the search is given
        // position 4, and a match at position 7 becomes record 8.
        const SearchMatch match =
            findRow(*ds, ds->view(), ds->recNo() - 1, direction, text, column(), caseSensitivity());
        if (match.position < 0) {
            setNote(QStringLiteral("No match"));
            return false;
        }
        ds->setRecNo(match.position + 1);
        if (!match.wrapped)
            setNote({});
        else if (direction == SearchDirection::Forward)
            setNote(QStringLiteral("Went on from the first row"));
        else
            setNote(QStringLiteral("Went on from the last row"));
        return true;
    } catch (const std::exception& error) {
        showException(error);
        return false;
    }
}

QString FindBar::note() const {
    return note_->text();
}

void FindBar::setNote(const QString& text) {
    note_->setText(text);
}

void FindBar::applyFilter() {
    ClientDataSet* ds = dataSet();
    // The flag is set while resultChanged() resets the controls, whose signals all lead here.
    if (resetting_ || ds == nullptr)
        return;
    const QString text = filterEdit_->text();
    // With no text and no filter set, a change of column or case has nothing to apply. An empty
    // text over an existing filter goes on, which is how closeBar() removes it.
    if (text.isEmpty() && ds->view().filterText().isEmpty())
        return;
    try {
        ds->setFilter(text, column(), caseSensitivity());
    } catch (const std::exception& error) {
        showException(error);
    }
}

void FindBar::resultChanged() {
    // The result set dropped its view with the old result; the bar follows.
    resetting_ = true;
    // Clearing the text and refilling the columns emit signals connected to applyFilter(). Without
    // the flag they would set a filter on the dataset in the middle of its own notification.
    filterEdit_->clear();
    fillColumns();
    setNote({});
    resetting_ = false;
}

void FindBar::fillColumns() {
    // Remembered by name, as the same field may stand at another index in the new result. Index 0
    // is left out, so a field that happens to share its text is not picked later.
    const QString chosen = columnBox_->currentIndex() > 0 ? columnBox_->currentText() : QString();
    while (columnBox_->count() > 1)
        columnBox_->removeItem(1);
    if (ClientDataSet* ds = dataSet()) {
        for (int i = 0; i < ds->fieldCount(); ++i)
            columnBox_->addItem(ds->field(i).fieldName());
    }
    // The same column again when the new result has it.
    const int again = chosen.isEmpty() ? 0 : columnBox_->findText(chosen);
    // findText() gives -1 for a column that is gone, which falls back to all columns.
    columnBox_->setCurrentIndex(again < 0 ? 0 : again);
}

int FindBar::column() const {
    // Index 0 gives -1 and index 1 gives field 0, matching the order in which fillColumns() adds
    // the fields.
    return columnBox_->currentIndex() - 1;
}

Qt::CaseSensitivity FindBar::caseSensitivity() const {
    return caseBox_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// Receives the keys that the focused child leaves unhandled, as a line edit does with Enter and
// Escape.
void FindBar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        closeBar();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Taken here, so that it never reaches the window's default button.
        if (filterEdit_->hasFocus())
            break;
        findNext(event->modifiers() & Qt::ShiftModifier ? SearchDirection::Backward
                                                        : SearchDirection::Forward);
        break;
    default:
        // The base class ignores the event so that it travels on to the parent; returning here
        // keeps the accept() below from stopping it.
        QWidget::keyPressEvent(event);
        return;
    }
    // Enter in the filter box also ends here with nothing done, as the filter already follows the
    // typing.
    event->accept();
}

} // namespace lirko
