#pragma once

#include "shell/kit/CardFrame.h"

namespace quorvane {

// The larger titled card of the workspace window's pages and the preference panels; an empty title
// shows the content alone.
class Panel final : public CardFrame {
    Q_OBJECT
public:
    Panel(const QString& title, QWidget* content, QWidget* parent = nullptr);
};

} // namespace quorvane
