#pragma once

#include "kit/CardFrame.h"

#include <QColor>

namespace quorvane {

// A key-figure tile: an optional symbol in `tint` with the caption, the figure, an optional note.
class AKpi final : public CardFrame {
    Q_OBJECT
public:
    AKpi(const QString& label, const QString& value, const QString& icon, const QColor& tint, const QString& note,
         QWidget* parent = nullptr);
};

} // namespace quorvane
