/*
 * Paints a lead's score as a tinted capsule, both for the widget and for callers that hand their
 * own painter to the static paint(). paintEvent() goes through that same function, so the two
 * cannot drift apart in look.
 */
#include "pages/leads/ScorePill.h"

#include "kit/Colors.h"
#include "pages/leads/LeadsRules.h"
#include "platform/Font.h"

#include <QPainter>

namespace quorvane {

namespace {
constexpr int verticalInset = 3;

// pillHeight() measures the font that paint() draws with; the two must stay the same.
QFont pillFont() { return appDigitsFont(12, QFont::Bold); }
} // namespace

ScorePill::ScorePill(int score, QWidget* parent)
    : QWidget(parent)
    , m_score(score)
{
    setObjectName(QStringLiteral("score-pill"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("Lead score 0–100"));
    setAccessibleName(QString::number(score));
}

int ScorePill::pillHeight() { return QFontMetrics(pillFont()).height() + 2 * verticalInset; }

void ScorePill::paint(QPainter& painter, const QRect& rect, int score)
{
    const QColor colour = kit::color(leads::scoreTint(score));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::faded(colour, 0.18));
    const qreal radius = rect.height() / 2.0;
    painter.drawRoundedRect(QRectF(rect), radius, radius);
    // The pen was switched off for the borderless capsule; without a new one no digits would be
    // drawn.
    painter.setPen(colour);
    painter.setFont(pillFont());
    painter.drawText(rect, Qt::AlignCenter, QString::number(score));
    painter.restore();
}

void ScorePill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_score);
}

} // namespace quorvane
