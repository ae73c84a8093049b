/*
 * Builds an empty state as one centred column, all of it in the constructor. The symbol, the texts
 * and the optional button are children of the widget, so they live as long as it does. No pointer
 * to them is kept and there are no setters, so a page that needs another message makes a new
 * widget.
 */
#include "kit/AEmpty.h"

#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

AEmpty::AEmpty(const QString& icon, const QString& title, const QString& message, const QString& action,
               std::function<void()> run, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 36, 0, 36);
    column->setSpacing(10);

    auto* symbol = new QLabel(this);
    symbol->setPixmap(IconRegistry::standard().pixmap(icon, 30, kit::faded(kit::blue, 0.8)));
    column->addWidget(symbol, 0, Qt::AlignHCenter);

    column->addWidget(kit::label(title, appFont(15, QFont::DemiBold), kit::ink, this), 0, Qt::AlignHCenter);

    QLabel* text = kit::label(message, appFont(13), kit::color(Tint::Secondary), this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    text->setMaximumWidth(440);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Centred by stretches, not by alignment, so the wrapped message gets its full 440 points.
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    // The shares of 1, 100 and 1 leave the message about 98 percent of a narrow row. Once it
    // reaches its 440 maximum, the two stretches split the rest evenly.
    centred->addWidget(text, 100);
    centred->addStretch(1);
    column->addLayout(centred);

    if (!action.isEmpty()) {
        column->addSpacing(4);
        auto* button = new QPushButton(action, this);
        kit::makeProminent(button);
        // Without `run` the button still appears, but a click does nothing.
        if (run)
            connect(button, &QPushButton::clicked, this, std::move(run));
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

} // namespace quorvane
