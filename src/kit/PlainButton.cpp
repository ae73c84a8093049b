#include "kit/PlainButton.h"

#include <QBoxLayout>
#include <QChildEvent>
#include <QPainter>

namespace quorvane {

PlainButton::PlainButton(QBoxLayout* content, QWidget* parent)
    : QAbstractButton(parent)
{
    setLayout(content);
    // Child labels take their text colour from the background role they inherit; a button's would paint
    // them all in ButtonText.
    setBackgroundRole(QPalette::Window);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
}

QSize PlainButton::sizeHint() const { return layout()->sizeHint(); }

QSize PlainButton::minimumSizeHint() const { return layout()->minimumSize(); }

void PlainButton::paintEvent(QPaintEvent*)
{
    if (!isEnabled() || !underMouse())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, isDown() ? 22 : 12));
    painter.drawRoundedRect(rect(), 6, 6);
}

void PlainButton::childEvent(QChildEvent* event)
{
    // Labels added to the content would otherwise swallow the clicks meant for the button.
    if (event->added() && event->child()->isWidgetType())
        static_cast<QWidget*>(event->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
    QAbstractButton::childEvent(event);
}

} // namespace quorvane
