#include "kit/ScreenHeader.h"

#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "platform/Font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

ScreenHeader::ScreenHeader(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(kit::label(title, appFont(26, QFont::Bold), kit::ink, this));
    const QFont subtitleFont = appFont(13);
    QLabel* line = kit::label(subtitle, subtitleFont, kit::color(Tint::Secondary), this);
    line->setMinimumHeight(QFontMetrics(subtitleFont).height());
    // Beside a wide trailing control on a narrow page the line wraps rather than running under it.
    line->setWordWrap(true);
    heading->addWidget(line);
    row->addLayout(heading, 1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignBottom);
}

} // namespace quorvane
