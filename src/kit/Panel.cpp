/*
 * Fills a card's column with an optional heading and then optional content, closing the column
 * once both are in.
 */
#include "kit/Panel.h"

#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "platform/Font.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

Panel::Panel(const QString& title, QWidget* content, QWidget* parent)
    : CardFrame({.padding = 24, .spacing = 18, .radius = 20, .outlineOpacity = 1.0}, parent)
{
    if (!title.isEmpty()) {
        m_heading = kit::label(title, appFont(19, QFont::Bold), kit::ink, this);
        m_heading->setObjectName(QStringLiteral("panel-title"));
        column()->addWidget(m_heading);
    }
    if (content)
        column()->addWidget(content);
    endColumn();
}

void Panel::setTitle(const QString& title)
{
    // A panel constructed with an empty title has no heading label, and calling this does not
    // create one.
    Q_ASSERT(m_heading);
    m_heading->setText(title);
}

} // namespace quorvane
