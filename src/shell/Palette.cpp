/*
 * Gives the application one fixed dark look in two steps: a proxy style over Fusion, then a
 * palette built from scratch. The style lets Fusion paint first and adds to check boxes alone.
 * Window and alternate-row colours come from the kit, so they follow a change made there.
 */
#include "shell/Palette.h"

#include "kit/Colors.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace quorvane {

namespace {

// Fusion outlines a check box in a darker shade of the window colour, which on the dark cards leaves
// an unticked box all but invisible; a light outline shows it.
class DarkStyle final : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the style the factory creates.
    DarkStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox)
            return;
        // The painter is the caller's, so its pen, brush and hints must be put back.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool enabled = option->state & State_Enabled;
        painter->setPen(QPen(kit::faded(kit::ink, enabled ? 0.55 : 0.25), 1));
        painter->setBrush(Qt::NoBrush);
        // Moving in by half a pixel keeps the 1-wide stroke inside the rectangle: a 14 by 14 box
        // becomes 13 by 13 starting at 0.5, and its stroke covers 0 to 14.
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter->restore();
    }
};

} // namespace

void applyDarkAppearance(QApplication& app)
{
    app.setStyle(new DarkStyle);
    const QColor surface = QColor::fromRgbF(0.085f, 0.092f, 0.106f);
    const QColor text = QColor::fromRgbF(0.93f, 0.94f, 0.96f);
    const QColor muted = QColor::fromRgbF(0.55f, 0.58f, 0.63f);
    const QColor accent = QColor::fromRgbF(0.20f, 0.52f, 1.0f);

    QPalette palette;
    palette.setColor(QPalette::Window, kit::canvas);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, surface);
    palette.setColor(QPalette::AlternateBase, kit::canvas.lighter(130));
    palette.setColor(QPalette::ToolTipBase, surface);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, surface);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // Setting a role without a group writes it for all groups, so these disabled colours must come
    // after the general ones or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Text, muted);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, muted);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, muted);
    app.setPalette(palette);
}

} // namespace quorvane
