/*
 * Builds a row of checkable buttons in an exclusive group and keeps the whole wide enough for its
 * longest text. A button's id in the group is its position in `texts`, and selection, text changes
 * and the chosen signal all go by that id. Whenever a text changes, fit measures the buttons again
 * and resets the width limits that sizeHint relies on.
 */
#include "kit/SegmentedPicker.h"

#include "platform/Font.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace quorvane {

SegmentedPicker::SegmentedPicker(const QStringList& texts, int width, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
    , m_width(width)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    setObjectName(QStringLiteral("segmented-picker"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#segmented-picker { background: rgba(255, 255, 255, 18); border-radius: 7px; }"
                                 "QToolButton { color: rgba(235, 235, 245, 200); background: transparent; border: none;"
                                 " border-radius: 5px; padding: 3px 6px; }"
                                 "QToolButton:checked { color: white; background: rgba(255, 255, 255, 46); }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (qsizetype at = 0; at < texts.size(); ++at) {
        auto* button = new QToolButton(this);
        button->setText(texts.at(at));
        button->setCheckable(true);
        button->setFont(appFont(12, QFont::Medium));
        button->setCursor(Qt::PointingHandCursor);
        // Expanding, together with the equal stretch below, shares the row evenly whatever the
        // lengths of the texts.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_group->addButton(button, int(at));
        row->addWidget(button, 1);
    }
    setCurrent(0);
    fit();
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedPicker::chosen);
}

// Gives -1 when nothing is checked, as with an empty list of texts.
int SegmentedPicker::current() const { return m_group->checkedId(); }

void SegmentedPicker::setCurrent(int index)
{
    // An index with no button is ignored. The exclusive group unchecks the previous segment by
    // itself.
    if (QAbstractButton* button = m_group->button(index))
        button->setChecked(true);
}

void SegmentedPicker::setText(int index, const QString& text)
{
    if (QAbstractButton* button = m_group->button(index)) {
        button->setText(text);
        fit();
    }
}

// Gives every segment the widest one's width: three segments of at most 50, with margins and
// spacing of 2, need 2 + 2 + 3 * 52 - 2 = 158. That is the minimum width, and the maximum is the
// larger of it and the requested width.
void SegmentedPicker::fit()
{
    const QList<QAbstractButton*> buttons = m_group->buttons();
    int widest = 0;
    for (const QAbstractButton* button : buttons)
        widest = std::max(widest, button->sizeHint().width());
    const QMargins margins = layout()->contentsMargins();
    const int need = margins.left() + margins.right() + int(buttons.size()) * (widest + layout()->spacing())
                     - layout()->spacing();
    m_need = need;
    setMinimumWidth(need);
    setMaximumWidth(std::max(m_width, need));
    updateGeometry();
}

QSize SegmentedPicker::sizeHint() const { return {std::max(m_width, m_need), QWidget::sizeHint().height()}; }

QAbstractButton* SegmentedPicker::segment(int index) const { return m_group->button(index); }

} // namespace quorvane
