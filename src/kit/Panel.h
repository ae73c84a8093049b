#pragma once

#include "kit/CardFrame.h"

class QLabel;

namespace quorvane {

// The larger titled card of the workspace window's pages and the preference panels; an empty title
// shows the content alone.
class Panel final : public CardFrame {
    Q_OBJECT
public:
    Panel(const QString& title, QWidget* content, QWidget* parent = nullptr);

    // Retitles a panel made with a title.
    void setTitle(const QString& title);

private:
    QLabel* m_heading = nullptr;
};

} // namespace quorvane
