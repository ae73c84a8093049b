/*
 * Gives labels, rules and buttons one look. The label builders differ only in the class they
 * create and all pass through styled(), so a rule about how text is shown belongs there. Buttons
 * are made elsewhere and only dressed here, by style sheets filled in from the shared colours.
 */
#include "kit/KitStyle.h"

#include "kit/ElidedLabel.h"
#include "kit/WrappingLabel.h"

#include "kit/Colors.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

namespace quorvane::kit {

QLabel* styled(QLabel* label, const QString& text, const QFont& font, const QColor& colour)
{
    // QLabel's default format guesses, and would render text that looks like markup; set before
    // the text, plain format means it is never taken as such.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction); // nothing in it is ever a link
    label->setOpenExternalLinks(false);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    // ElidedLabel paints its text itself and picks this colour up through the palette.
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    return styled(new QLabel(parent), text, font, colour);
}

QLabel* wrappingLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    return styled(new WrappingLabel(parent), text, font, colour);
}

QLabel* elidedLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    return styled(new ElidedLabel(parent), text, font, colour);
}

QString tooltip(const QString& text) { return text.toHtmlEscaped(); }

// "R&D" becomes "R&&D", which a button draws as "R&D". Only for drawing: the result is no longer
// the original text.
QString buttonText(QString text) { return text.replace(u'&', QStringLiteral("&&")); }

QWidget* rule(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain widget does not paint its Window colour unless told to fill its background.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, hairline);
    line->setPalette(palette);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

void makeProminent(QAbstractButton* button)
{
    button->setCursor(Qt::PointingHandCursor);
    // This replaces any style sheet the button had. The hover and pressed fills are derived from
    // the accent, so changing that one colour changes them all.
    button->setStyleSheet(
        QStringLiteral("QAbstractButton { background: %1; color: white; border: none;"
                       " border-radius: 6px; padding: 4px 12px; }"
                       "QAbstractButton:hover { background: %2; }"
                       "QAbstractButton:pressed { background: %3; }"
                       "QAbstractButton:disabled { background: %4; color: rgba(255, 255, 255, 110); }")
            .arg(blue.name(), blue.lighter(115).name(), blue.darker(115).name(), blue.darker(220).name()));
}

// The returned row has no parent until the caller adds it to a layout. The caption goes under the
// box's parent, so the box should have its parent before this call.
QHBoxLayout* wrappingCheckBox(QCheckBox* box, const QString& text, const QFont& font, const QColor& colour)
{
    box->setText(QString());
    // The box's own text is emptied, so a screen reader gets its name from here.
    box->setAccessibleName(text);
    QLabel* caption = label(text, font, colour, box->parentWidget());
    caption->setWordWrap(true);
    caption->setBuddy(box);
    // Copied once: code that enables or disables the box later has to do the same for the caption.
    caption->setEnabled(box->isEnabled());
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // Keeps the box beside the caption's first line when the text wraps to several.
    row->addWidget(box, 0, Qt::AlignTop);
    row->addWidget(caption, 1);
    return row;
}

void makeToggle(QAbstractButton* button)
{
    // Without this the button never enters the checked state that two of the rules below style.
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    // The order counts: hover and checked weigh the same, so the later checked rule wins, and the
    // last rule gives a checked button its own hover fill. HexArgb keeps the faded ink's alpha in
    // the colour's name.
    button->setStyleSheet(
        QStringLiteral("QAbstractButton { background: rgba(255, 255, 255, 10); color: %1; border: 1px solid %2;"
                       " border-radius: 6px; padding: 4px 10px; }"
                       "QAbstractButton:hover { background: rgba(255, 255, 255, 22); }"
                       "QAbstractButton:checked { background: %3; color: white; border-color: %3; }"
                       "QAbstractButton:checked:hover { background: %4; border-color: %4; }")
            .arg(faded(ink, 0.6).name(QColor::HexArgb), hairline.name(), blue.name(), blue.lighter(115).name()));
}

} // namespace quorvane::kit
