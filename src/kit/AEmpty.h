#pragma once

#include <QWidget>

#include <functional>

namespace quorvane {

// An empty or signed-out state: a symbol, a headline, an explanation and, when `action` is not
// empty, one button that calls `run`.
class AEmpty final : public QWidget {
    Q_OBJECT
public:
    AEmpty(const QString& icon, const QString& title, const QString& message, const QString& action = {},
           std::function<void()> run = {}, QWidget* parent = nullptr);
};

} // namespace quorvane
