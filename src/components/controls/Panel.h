#pragma once

#include <QFrame>

namespace lirko {

// A panel with the classic double bevel: raised outside, lowered inside.
class Panel : public QFrame {
public:
    explicit Panel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lirko
