/*
 * Fills a CardFrame with an optional heading and then the content, skipping a null one;
 * endColumn() comes last so that its stretch lies below both.
 */
#include "shell/kit/Panel.h"

#include "platform/Font.h"
#include "shell/kit/Colors.h"
#include "shell/kit/KitStyle.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

Panel::Panel(const QString& title, QWidget* content, QWidget* parent)
    : CardFrame({.padding = 24, .spacing = 18, .radius = 20, .outlineOpacity = 1.0}, parent)
{
    if (!title.isEmpty()) {
        QLabel* heading = kit::label(title, appFont(19, QFont::Bold), kit::ink, this);
        heading->setObjectName(QStringLiteral("panel-title"));
        column()->addWidget(heading);
    }
    if (content)
        column()->addWidget(content);
    endColumn();
}

} // namespace quorvane
