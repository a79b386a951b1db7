#pragma once

#include "data/dataset/DataSource.h"

#include <QWidget>
#include <array>
#include <functional>

class QToolButton;

namespace lirko {

// The navigator bar: ten buttons that move through and change the rows of its data source.
class DBNavigator : public QWidget {
public:
    enum Button {
        nbFirst,
        nbPrior,
        nbNext,
        nbLast,
        nbInsert,
        nbDelete,
        nbEdit,
        nbPost,
        nbCancel,
        nbRefresh,
        ButtonCount
    };

    explicit DBNavigator(const QString& name, QWidget* parent = nullptr);
    ~DBNavigator() override;

    void setDataSource(DataSource* dataSource);
    DataSource* dataSource() const { return link_.dataSource(); }
    bool confirmDelete() const { return confirmDelete_; }
    void setConfirmDelete(bool on) { confirmDelete_ = on; }

    QToolButton* button(Button which) const { return buttons_[which]; }
    // Runs the button's action as a click does.
    void btnClick(Button which);
    // What nbRefresh does instead of the refresh, when set (the window asks about pending
    // changes first).
    void setRefreshHandler(std::function<void()> handler) { refreshHandler_ = std::move(handler); }
    static QString hintText(Button which);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Link : public DataLink {
    public:
        explicit Link(DBNavigator& owner) : owner_(owner) {}
        void activeChanged() override { owner_.updateButtons(); }
        void dataSetChanged() override { owner_.updateButtons(); }
        void dataSetScrolled(int) override { owner_.updateButtons(); }
        void editingChanged() override { owner_.updateButtons(); }

    private:
        DBNavigator& owner_;
    };

    void updateButtons();
    void layoutButtons();

    Link link_;
    std::array<QToolButton*, ButtonCount> buttons_{};
    bool confirmDelete_ = true;
    std::function<void()> refreshHandler_;
};

} // namespace lirko
