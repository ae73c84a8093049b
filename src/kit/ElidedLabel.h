#pragma once

#include <QLabel>

namespace quorvane {

// A one-line plain-text label that ends with "…" when its space is narrower than its text, instead of
// cutting the text off; text() stays the whole text.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvane
