/*
 * Lets the user pick a table or view by typing part of its name. The reader fills tables_, and
 * fill() rebuilds the visible list from it whenever the filter, the system box or the data
 * changes, without asking the reader again. The selected row drives the column view and is what
 * chosenName() returns, so it is also the dialog's result. Keyboard focus is kept in the filter,
 * from where the event filter passes the vertical movement keys on to the list.
 */
#include "components/dialogs/TableChooser.h"

#include "components/application/Application.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lirko {
namespace {

QString kindText(TableChoice::Kind kind) {
    switch (kind) {
    case TableChoice::Kind::Table:
        return QStringLiteral("table");
    case TableChoice::Kind::View:
        return QStringLiteral("view");
    case TableChoice::Kind::System:
        return QStringLiteral("system table");
    }
    // Reached only for a value outside the enumeration; there is no default case, so a compiler
    // can warn when a new kind is not handled.
    return {};
}

} // namespace

TableChooser::TableChooser(Reader reader, QWidget* parent)
    : QDialog(parent), reader_(std::move(reader)) {
    setObjectName(QStringLiteral("TableChooser"));
    setWindowTitle(QStringLiteral("Open table"));
    resize(560, 380);

    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("TableFilter"));
    filter_->setPlaceholderText(QStringLiteral("Filter"));
    filter_->setClearButtonEnabled(true);
    systemBox_ = new QCheckBox(QStringLiteral("&System tables"), this);
    refresh_ = new QPushButton(QStringLiteral("&Refresh"), this);
    // Push buttons in a dialog are auto-default, so Enter could press Refresh instead of Open.
    refresh_->setAutoDefault(false);
    auto* top = new QHBoxLayout;
    top->addWidget(filter_, 1);
    top->addWidget(systemBox_);
    top->addWidget(refresh_);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("TableList"));
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Kind")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    columns_ = new QPlainTextEdit(this);
    columns_->setObjectName(QStringLiteral("TableColumns"));
    columns_->setReadOnly(true);
    columns_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(list_);
    splitter->addWidget(columns_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    open_ = buttons->button(QDialogButtonBox::Open);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(filter_, &QLineEdit::textChanged, this, [this] { fill(); });
    // Typing goes on filtering after the box or Refresh was used, also by their access keys.
    connect(systemBox_, &QCheckBox::toggled, this, [this] {
        fill();
        filter_->setFocus();
    });
    connect(refresh_, &QPushButton::clicked, this, [this] {
        // The explicit refresh goes through runHandled, whereas the first read in the constructor
        // is called directly.
        runHandled([this] { read(true); });
        filter_->setFocus();
    });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { showColumns(); });
    connect(list_, &QTreeWidget::itemActivated, this, [this] { accept(); });
    // Up, Down, Page Up and Page Down in the filter move in the list.
    filter_->installEventFilter(this);
    filter_->setFocus();
    // Comes last because reading ends in fill(), which uses the list, the column view, the system
    // box and the Open button.
    read(false);
}

void TableChooser::read(bool refresh) {
    // Assigned once the reader has returned, so an exception from it leaves the earlier tables in
    // place.
    tables_ = reader_(refresh);
    fill();
}

// Rebuilds the list and picks the row to select: the one selected before if it is still shown,
// else the first whose name starts with the filter, else the first row.
void TableChooser::fill() {
    // Must be read before clear(), which removes the current item and its name with it.
    const QString kept = chosenName();
    const QString text = filter_->text().trimmed();
    list_->clear();
    QTreeWidgetItem* current = nullptr;
    for (const TableChoice& table : tables_) {
        if (table.kind == TableChoice::Kind::System && !systemBox_->isChecked())
            continue;
        // Matches anywhere in the name and ignores case; a filter of spaces alone is trimmed to
        // empty and hides nothing.
        if (!text.isEmpty() && !table.name.contains(text, Qt::CaseInsensitive))
            continue;
        auto* item = new QTreeWidgetItem(list_, {table.name, kindText(table.kind)});
        // With "ord" typed, CUSTOMER_ORDERS and ORDERS both match, but ORDERS is selected because
        // it starts with the text. If CUSTOMER_ORDERS was selected before, it stays so: the kept
        // name overrides a prefix match found earlier, and no prefix match replaces it later.
        if (table.name == kept || (current == nullptr && !text.isEmpty() &&
                                   table.name.startsWith(text, Qt::CaseInsensitive)))
            current = item;
    }
    if (current == nullptr && list_->topLevelItemCount() > 0)
        current = list_->topLevelItem(0);
    list_->setCurrentItem(current);
    // An empty list has no current row, so Open is disabled along with it.
    open_->setEnabled(current != nullptr);
    // Called directly as well as by the signal, since the current item need not change, for
    // instance when the list stays empty.
    showColumns();
}

// Looks the name up in tables_, because the list rows hold just the name and kind. With no row
// selected the name is empty and the view is cleared.
void TableChooser::showColumns() {
    const QString name = chosenName();
    for (const TableChoice& table : tables_) {
        if (table.name == name) {
            columns_->setPlainText(table.columns.join(u'\n'));
            return;
        }
    }
    columns_->clear();
}

QString TableChooser::chosenName() const {
    const QTreeWidgetItem* item = list_->currentItem();
    return item ? item->text(0) : QString();
}

QStringList TableChooser::shownNames() const {
    QStringList names;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        names << list_->topLevelItem(i)->text(0);
    return names;
}

// Sees the filter's key presses before the line edit does; returning true stops a key there, and
// everything else goes to the base class.
bool TableChooser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filter_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            // Sends the list an event of its own with the same key and modifiers, so Page Down
            // scrolls the list while the focus, and with it further typing, stays in the filter.
            QKeyEvent copy(QEvent::KeyPress, key, static_cast<QKeyEvent*>(event)->modifiers());
            QCoreApplication::sendEvent(list_, &copy);
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && chosenName().isEmpty())
            return true; // nothing to open
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lirko
