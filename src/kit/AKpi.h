#pragma once

#include "kit/CardFrame.h"

#include <QColor>

class QLabel;

namespace quorvane {

class RollingFigure;

// A key-figure tile: an optional symbol in `tint` with the caption, the figure, an optional note. A
// changed figure rolls its digits.
class AKpi final : public CardFrame {
    Q_OBJECT
public:
    AKpi(const QString& label, const QString& value, const QString& icon, const QColor& tint, const QString& note,
         QWidget* parent = nullptr);

    void setValue(const QString& value);
    // Only for a tile made with a note.
    void setNote(const QString& note);
    RollingFigure* figure() const { return m_figure; }

private:
    RollingFigure* m_figure;
    QLabel* m_note = nullptr;
};

} // namespace quorvane
