/*
 * Puts a cache of three widths in front of QLabel::heightForWidth(). A changed text is found by
 * comparison at the next call, and changeEvent() empties the cache for the other causes.
 */
#include "kit/WrappingLabel.h"

#include <QEvent>

#include <algorithm>

namespace quorvane {

WrappingLabel::WrappingLabel(QWidget* parent)
    : QLabel(parent)
{
    setWordWrap(true);
}

int WrappingLabel::heightForWidth(int width) const
{
    if (text() != m_text) {
        m_text = text();
        m_measured.fill({});
    }
    const auto known = std::find_if(m_measured.begin(), m_measured.end(),
                                    [width](const Measured& m) { return m.width == width; });
    if (known != m_measured.end())
        return known->height;
    // Entries are replaced in turn: after 300, 280 and 260, a new width of 240 takes the place of
    // 300.
    Measured& made = m_measured[size_t(m_next)];
    m_next = (m_next + 1) % qsizetype(m_measured.size());
    made = {width, QLabel::heightForWidth(width)};
    return made.height;
}

void WrappingLabel::changeEvent(QEvent* event)
{
    // A new font, style or margin measures anew.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::ContentsRectChange)
        m_measured.fill({});
    QLabel::changeEvent(event);
}

} // namespace quorvane
