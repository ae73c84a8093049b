#pragma once

#include <QWidget>

namespace quorvane {

// The header at the top of every page: title and subtitle (its line kept even when empty), and the
// caller's controls at the right end, bottoms aligned.
class ScreenHeader final : public QWidget {
    Q_OBJECT
public:
    ScreenHeader(const QString& title, const QString& subtitle, QWidget* trailing = nullptr, QWidget* parent = nullptr);
};

} // namespace quorvane
