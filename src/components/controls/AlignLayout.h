#pragma once

#include <QLayout>
#include <QList>

namespace lirko {

// The component set's two alignments: top strips stacked in the order added, spanning the
// parent's width, and one client control filling what remains. Other children keep the place
// they were given.
class AlignLayout : public QLayout {
public:
    enum class Align { Top, Client };

    explicit AlignLayout(QWidget* parent);
    ~AlignLayout() override;

    // A top strip keeps the height it is given, none while hidden; the client control takes the
    // rest.
    void addAligned(QWidget* widget, Align placement, int height = 0);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        Align placement;
        int height;
    };
    QList<Entry> entries_;
};

} // namespace lirko
