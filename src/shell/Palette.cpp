#include "shell/Palette.h"

#include "kit/Colors.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace quorvane {

void applyDarkAppearance(QApplication& app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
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
    palette.setColor(QPalette::Disabled, QPalette::Text, muted);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, muted);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, muted);
    app.setPalette(palette);
}

} // namespace quorvane
