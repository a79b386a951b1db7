#pragma once

#include "data/dataset/DataSource.h"
#include "data/dataset/RowSearch.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace lirko {

class ClientDataSet;
class DBGrid;

// The bar over a grid that finds rows and filters them, hidden until asked for. Ctrl+F, anywhere
// in the window while its page shows, opens it with the find text focused, Ctrl+Shift+F with the
// filter text focused; Enter and F3 go to the next row whose display text contains the find text,
// Shift+F3 to the previous one, going round the ends with a note; Escape closes it and shows every
// row again. A match becomes the current row of the grid's result set, so every control bound to it
// follows. The filter shows only the rows whose display text contains its text, as it is typed.
// Both look in every column or in the one chosen, case ignored unless asked otherwise.
class FindBar : public QWidget {
public:
    // The bar belongs to page (its keys work anywhere on it) and acts on the grid's result set.
    FindBar(DBGrid* grid, QWidget* page);
    ~FindBar() override;
    // The grid's bar, or null.
    static FindBar* of(const DBGrid& grid);

    void openFind();
    void openFilter();
    void closeBar(); // hides the bar; the filter goes, the current row stays
    // Goes to the next (or previous) match; false when no row matches.
    bool findNext(SearchDirection direction);

    QLineEdit* findEdit() const { return findEdit_; }
    QLineEdit* filterEdit() const { return filterEdit_; }
    QComboBox* columnBox() const { return columnBox_; }
    QCheckBox* caseBox() const { return caseBox_; }
    QString note() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Link : public DataLink {
    public:
        explicit Link(FindBar& bar) : bar_(bar) {}
        void activeChanged() override { bar_.resultChanged(); }
        void layoutChanged() override { bar_.resultChanged(); }

    private:
        FindBar& bar_;
    };

    ClientDataSet* dataSet() const; // the grid's open result set, or null
    void open(QLineEdit* focused);
    void applyFilter();
    void resultChanged(); // a new result: its columns listed, no filter
    void fillColumns();
    int column() const; // -1 for every column
    Qt::CaseSensitivity caseSensitivity() const;
    void setNote(const QString& text);

    DBGrid* grid_;
    Link link_;
    QLineEdit* findEdit_;
    QComboBox* columnBox_;
    QCheckBox* caseBox_;
    QLabel* note_;
    QLineEdit* filterEdit_;
    bool resetting_ = false;
};

} // namespace lirko
