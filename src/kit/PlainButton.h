#pragma once

#include <QAbstractButton>

class QBoxLayout;

namespace quorvane {

// A borderless button whose label is a row or column of child widgets; the whole rectangle takes the
// click, and the children never see the mouse. A faint fill marks hover while it is enabled.
class PlainButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlainButton(QBoxLayout* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;
};

} // namespace quorvane
