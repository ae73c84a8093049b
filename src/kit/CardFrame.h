#pragma once

#include "kit/RoundedBox.h"

class QVBoxLayout;

namespace quorvane {

// A section card: its column of children, padded, as wide as offered and leading-aligned, on `surface`
// in a rounded rectangle outlined with `hairline`.
class CardFrame : public RoundedBox {
    Q_OBJECT
public:
    struct Look {
        int padding = 20;
        int spacing = 14;
        qreal radius = 16;
        qreal outlineOpacity = 0.8;
    };

    // Lets `content`, one of the card's children, take the card's whole height: a list that scrolls
    // inside a card the page makes tall.
    void fill(QWidget* content);

protected:
    CardFrame(const Look& look, QWidget* parent);
    QVBoxLayout* column() const { return m_column; }
    // Ends the column with a stretch, so a card taller than its children keeps them at the top. A
    // top-aligned layout would do the same but would give wrapped text only its one-line height.
    void endColumn();

private:
    QVBoxLayout* m_column;
};

} // namespace quorvane
