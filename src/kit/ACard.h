#pragma once

#include "kit/CardFrame.h"

namespace quorvane {

// The standard container of a page section: an optional heading (title, then subtitle) above the
// caller's content. An empty title leaves out the whole heading.
class ACard final : public CardFrame {
    Q_OBJECT
public:
    ACard(const QString& title, const QString& subtitle, int padding, QWidget* content, QWidget* parent = nullptr);
};

} // namespace quorvane
