/*
 * Fills a card frame from top to bottom in its constructor: heading if there is a title, then the
 * content if any, then the end of the column.
 */
#include "kit/ACard.h"

#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "platform/Font.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

ACard::ACard(const QString& title, const QString& subtitle, int padding, QWidget* content, QWidget* parent)
    : CardFrame({.padding = padding, .spacing = 14, .radius = 16, .outlineOpacity = 0.8}, parent)
{
    if (!title.isEmpty()) {
        // A layout of its own keeps title and subtitle 3 apart, while the card's spacing of 14
        // separates the heading from the content.
        auto* heading = new QVBoxLayout;
        heading->setSpacing(3);
        QLabel* titleLabel = kit::label(title, appFont(16, QFont::DemiBold), kit::ink, this);
        titleLabel->setObjectName(QStringLiteral("card-title"));
        heading->addWidget(titleLabel);
        if (!subtitle.isEmpty()) {
            QLabel* subtitleLabel = kit::label(subtitle, appFont(12.5), kit::color(Tint::Secondary), this);
            subtitleLabel->setObjectName(QStringLiteral("card-subtitle"));
            subtitleLabel->setWordWrap(true);
            heading->addWidget(subtitleLabel);
        }
        column()->addLayout(heading);
    }
    if (content)
        column()->addWidget(content);
    endColumn();
}

} // namespace quorvane
