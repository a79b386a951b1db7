#pragma once

#include <QObject>
#include <functional>

class QKeySequence;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace lirko {

class DBGrid;
class FindBar;

// The window's own keys, which work wherever the focus is: F6 and Ctrl+L move the focus between
// the statement edit and the grid of the page in front (the first page's grid when that page has
// none); Shift+F10 and the Menu key open the menu of what has the focus, at its cell or cursor;
// F1 shows the list of keys. The Menu key does the same as Shift+F10, Ctrl+PgUp and Ctrl+PgDn show
// the previous and next page, and Ctrl+S posts the current row, where no control takes these keys
// for itself (a grid does: there they
// keep the grid's meaning). The find, filter and sort keys of the page in front reach its grid
// from the statement edit as well; on a page without a grid they bring the first page forward.
class WindowKeys : public QObject {
public:
    WindowKeys(QWidget* window, QLineEdit* statement, QTabWidget* pages);

    // What Ctrl+S does outside a grid; what F1 does.
    void setPostHandler(std::function<void()> post) { post_ = std::move(post); }
    void setKeyListHandler(std::function<void()> show) { keyList_ = std::move(show); }

    // The keys' work, also for tests.
    void switchFocus();
    void openFocusMenu();
    void turnPage(int step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DBGrid* gridInFront() const;   // the grid of the page in front, or of the first page
    FindBar* firstPageBar() const; // the first page's, which comes to the front
    void addShortcut(QWidget* parent, const QKeySequence& keys,
                     const std::function<void()>& action);

    QWidget* window_;
    QLineEdit* statement_;
    QTabWidget* pages_;
    std::function<void()> post_;
    std::function<void()> keyList_;
};

} // namespace lirko
