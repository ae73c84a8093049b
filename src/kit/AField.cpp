/*
 * Stacks a small upper-case caption over a selectable, wrapping value. Whether the value is empty
 * is settled once, in the constructor, and setVisible() checks every later request against it. A
 * page can therefore show and hide its fields freely without an empty one turning up.
 */
#include "kit/AField.h"

#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "platform/Font.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

AField::AField(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent)
    , m_empty(value.isEmpty())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    QFont captionFont = appFont(10.5, QFont::DemiBold);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    QLabel* caption = kit::label(label.toUpper(), captionFont, kit::color(Tint::Secondary), this);
    // An empty caption still keeps its line above the value.
    caption->setMinimumHeight(QFontMetrics(captionFont).height());
    column->addWidget(caption);
    QLabel* text = kit::label(value, appFont(13.5), kit::ink, this);
    text->setObjectName(QStringLiteral("field-value"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setWordWrap(true);
    column->addWidget(text);
    // An explicit hide is needed: Qt shows a child along with its parent unless the child was
    // hidden by a call.
    if (m_empty)
        setVisible(false);
}

void AField::setVisible(bool visible) { QWidget::setVisible(visible && !m_empty); }

} // namespace quorvane
