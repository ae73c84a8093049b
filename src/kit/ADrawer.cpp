/*
 * Builds a fixed-width side panel: a header with title and close button, a rule, and a scrolling
 * body around the caller's content. The drawer does not close itself; both the button and the
 * EscapeCloser run the callback given to the constructor, and the owner decides what closing
 * means.
 */
#include "kit/ADrawer.h"

#include "kit/Colors.h"
#include "kit/EscapeCloser.h"
#include "kit/KitStyle.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {
const QColor drawerFill = QColor::fromRgbF(0.085f, 0.093f, 0.11f);
} // namespace

ADrawer::ADrawer(const QString& title, std::function<void()> close, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_close(std::move(close))
{
    setFixedWidth(drawerWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(18, 18, 18, 18);
    // The title stays on one line, cut with an ellipsis when it is longer than the heading.
    QLabel* heading = kit::elidedLabel(title, appFont(17, QFont::Bold), kit::ink, this);
    heading->setObjectName(QStringLiteral("drawer-title"));
    // Ignoring the title's width hint lets a long title shrink to the space left instead of
    // pushing the close button out of the fixed width.
    heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    heading->setToolTip(kit::tooltip(title));
    header->addWidget(heading, 1, Qt::AlignVCenter);
    QToolButton* closeButton = ADrawer::closeButton(QStringLiteral("drawer-close"), this);
    connect(closeButton, &QToolButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a drawer made without a callback ignores the
        // click.
        if (m_close)
            m_close();
    });
    header->addWidget(closeButton, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(kit::rule(this));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("drawer-scroll"));
    // The body follows the viewport's width, so content has to fit across; with the horizontal bar
    // off, only height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Viewport and body stay unfilled so that the colour painted by the drawer shows through.
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(18, 18, 18, 18);
    stack->setSpacing(16);
    if (content)
        stack->addWidget(content);
    // Takes up the spare height, keeping short content at the top.
    stack->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    new EscapeCloser(this, [this] {
        if (m_close)
            m_close();
    });
}

void ADrawer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), drawerFill);
    // A line one pixel wide marks the left edge, painted after the fill that would otherwise cover
    // it.
    painter.fillRect(QRect(0, 0, 1, height()), kit::hairline);
}

// The button comes unconnected: the caller wires its click, and the parent owns it.
QToolButton* ADrawer::closeButton(const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(26, 26);
    button->setIcon(IconRegistry::standard().icon(QStringLiteral("xmark"), 12, kit::ink));
    button->setIconSize(QSize(12, 12));
    button->setToolTip(kit::tooltip(QStringLiteral("Close (Esc)")));
    button->setCursor(Qt::PointingHandCursor);
    // A radius of 13 on a 26 by 26 button makes a circle.
    button->setStyleSheet(QStringLiteral("QToolButton { background: rgba(255, 255, 255, 20); border: none;"
                                         " border-radius: 13px; }"
                                         "QToolButton:hover { background: rgba(255, 255, 255, 36); }"));
    return button;
}

} // namespace quorvane
