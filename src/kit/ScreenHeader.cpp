/*
 * Lays out a bold title above a wrapping subtitle, with an optional control beside them in the row
 * inherited from FoldingRow, whose fold state decides how that control is aligned.
 */
#include "kit/ScreenHeader.h"

#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "platform/Font.h"

#include <QBoxLayout>
#include <QLabel>

namespace quorvane {

ScreenHeader::ScreenHeader(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* parent)
    : FoldingRow(parent)
    , m_trailing(trailing)
{
    row()->setSpacing(12);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(kit::label(title, appFont(26, QFont::Bold), kit::ink, this));
    const QFont subtitleFont = appFont(13);
    QLabel* line = kit::label(subtitle, subtitleFont, kit::color(Tint::Secondary), this);
    line->setMinimumHeight(QFontMetrics(subtitleFont).height());
    // Beside a wide trailing control on a narrow page the line wraps rather than running under it.
    line->setWordWrap(true);
    heading->addWidget(line);
    // The stretch of 1 gives the headings all spare width, which pushes the control to the right
    // end.
    row()->addLayout(heading, 1);
    if (trailing)
        row()->addWidget(trailing, 0, Qt::AlignBottom);
}

void ScreenHeader::foldChanged(bool folded)
{
    // A header built without a control has nothing to realign.
    if (m_trailing)
        row()->setAlignment(m_trailing, folded ? Qt::AlignLeft : Qt::AlignBottom);
}

} // namespace quorvane
