/*
 * Gives section cards their surface, outline and padded column. A subclass adds its children to
 * column() and then calls endColumn(). fill() counts on that order, as it takes the last item for
 * the end stretch.
 */
#include "kit/CardFrame.h"

#include "kit/Colors.h"

#include <QVBoxLayout>

namespace quorvane {

CardFrame::CardFrame(const Look& look, QWidget* parent)
    : RoundedBox({kit::surface, look.radius, kit::faded(kit::hairline, look.outlineOpacity)}, parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(look.padding, look.padding, look.padding, look.padding);
    m_column->setSpacing(look.spacing);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void CardFrame::endColumn() { m_column->addStretch(1); }

void CardFrame::fill(QWidget* content)
{
    // The end stretch gives up its share.
    m_column->setStretch(m_column->count() - 1, 0);
    // Finds only widgets placed directly in the column.
    m_column->setStretchFactor(content, 1);
}

} // namespace quorvane
