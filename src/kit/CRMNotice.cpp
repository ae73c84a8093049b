/*
 * Puts a symbol beside a wrapping message on the tinted box of its base class. The label is the
 * only place where the text is kept: text() reads it from there and setText() replaces it. The
 * symbol is fixed at construction.
 */
#include "kit/CRMNotice.h"

#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quorvane {

namespace {
constexpr int padding = 12;
constexpr qreal radius = 10;
constexpr int calloutSize = 12; // the callout text style
} // namespace

CRMNotice::CRMNotice(const QString& text, const QString& icon, QWidget* parent)
    : RoundedBox({kit::faded(kit::blue, 0.08), radius, Qt::transparent, 0}, parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(6);

    const QFont font = appFont(calloutSize);
    auto* symbol = new QLabel(this);
    // Sized by the font's ascent and aligned to the top, the symbol stays level with the first
    // line when the message wraps.
    symbol->setPixmap(IconRegistry::standard().pixmap(icon, QFontMetrics(font).ascent(), kit::ink));
    row->addWidget(symbol, 0, Qt::AlignTop);

    m_message = kit::label(text, font, kit::ink, this);
    m_message->setWordWrap(true);
    row->addWidget(m_message, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QString CRMNotice::text() const { return m_message->text(); }

void CRMNotice::setText(const QString& text) { m_message->setText(text); }

} // namespace quorvane
