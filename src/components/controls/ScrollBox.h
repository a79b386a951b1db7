#pragma once

#include <QScrollArea>
#include <functional>

namespace lirko {

// A scroll box: children placed at absolute positions on its content, scroll bars when the
// content is larger than the box, and a resize notification once the window is built.
class ScrollBox : public QScrollArea {
public:
    explicit ScrollBox(QWidget* parent = nullptr);

    // Parent and owner of the controls placed in the box.
    QWidget* content() const { return content_; }
    int clientWidth() const;
    int clientHeight() const;

    void setOnResize(std::function<void()> handler) { onResize_ = std::move(handler); }
    // No resize is reported until the window that holds it has been built and says so.
    void setLoaded(bool loaded) { loaded_ = loaded; }

    // Grows the content to hold every child; called after children move.
    void updateContentSize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* content_;
    std::function<void()> onResize_;
    bool loaded_ = false;
    bool updating_ = false;
};

} // namespace lirko
