#pragma once

#include <QLabel>

#include <array>

namespace quorvane {

// A label whose words wrap, measuring its height for a width once for each width and text: one layout
// pass asks a wrapped label for it many times over, at two or three widths, and QLabel lays the whole
// text out again each time.
class WrappingLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappingLabel(QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Measured {
        int width = -1;
        int height = 0;
    };
    mutable std::array<Measured, 3> m_measured;
    mutable qsizetype m_next = 0; // the entry a new width replaces
    mutable QString m_text;       // what was measured
};

} // namespace quorvane
