/*
 * Fills the column of a CardFrame with a caption row, a figure and an optional note. The
 * constructor makes all the parts and keeps pointers to the figure and the note. Later updates
 * change those in place: setValue() lets the figure roll to the new text, setNote() swaps the note
 * at once.
 */
#include "kit/AKpi.h"

#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/RollingFigure.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

AKpi::AKpi(const QString& label, const QString& value, const QString& icon, const QColor& tint, const QString& note,
           QWidget* parent)
    : CardFrame({.padding = 14, .spacing = 6, .radius = 14, .outlineOpacity = 0.8}, parent)
{
    const QColor secondary = kit::color(Tint::Secondary);
    auto* caption = new QHBoxLayout;
    caption->setSpacing(6);
    if (!icon.isEmpty()) {
        auto* symbol = new QLabel(this);
        symbol->setPixmap(IconRegistry::standard().pixmap(icon, 13, tint));
        caption->addWidget(symbol, 0, Qt::AlignVCenter);
    }
    // Tiles share a row: on a narrow page a long caption takes a second line and the note ends in "…".
    QLabel* text = kit::label(label, appFont(12), secondary, this);
    text->setWordWrap(true);
    caption->addWidget(text, 1, Qt::AlignVCenter);
    column()->addLayout(caption);

    m_figure = new RollingFigure(value, appDigitsFont(26, QFont::Bold), kit::ink, this);
    m_figure->setObjectName(QStringLiteral("kpi-value"));
    column()->addWidget(m_figure);
    // Without a note here m_note stays null, and setNote() then drops its text, so a tile cannot
    // gain a note line later.
    if (!note.isEmpty()) {
        m_note = kit::elidedLabel(note, appFont(11.5), secondary, this);
        column()->addWidget(m_note);
    }
    // Comes after the last child, because the stretch it adds has to lie below all of them.
    endColumn();
}

void AKpi::setValue(const QString& value) { m_figure->roll(value); }

void AKpi::setNote(const QString& note)
{
    if (m_note)
        m_note->setText(note);
}

} // namespace quorvane
