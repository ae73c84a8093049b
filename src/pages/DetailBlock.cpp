/*
 * Keeps the line's id and kind for its accessors, with a height fixed at zero whatever the kind.
 */
#include "pages/DetailBlock.h"

namespace quorvane {

DetailBlock::DetailBlock(const Uuid& lineID, const QString& kind, LiveHub&, CRM&, Store&, QWidget* parent)
    : QWidget(parent)
    , m_lineID(lineID)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("detail-block"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(0);
}

} // namespace quorvane
