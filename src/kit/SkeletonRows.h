#pragma once

#include <QWidget>

namespace quorvane {

// Five still placeholder rows that stand in for a list of records while it loads.
class SkeletonRows final : public QWidget {
    Q_OBJECT
public:
    static constexpr int rows = 5;

    explicit SkeletonRows(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvane
