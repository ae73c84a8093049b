#include "testwindow/FadeIn.h"

#include "kit/Colors.h"
#include "platform/ReduceMotion.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

namespace quorvane {

namespace {

constexpr int fadeDuration = 200; // ms

// The canvas over the whole of its parent, as opaque as the fade has still to go; clicks pass through.
class Veil final : public QWidget {
public:
    explicit Veil(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        parent->installEventFilter(this);
        setGeometry(parent->rect());
        raise();
    }

    void setOpacity(qreal opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // It follows the parent's size and stays above children the parent adds meanwhile.
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded)
            raise();
        return false;
    }

    void paintEvent(QPaintEvent* event) override
    {
        QPainter(this).fillRect(event->rect(), kit::faded(kit::canvas, m_opacity));
    }

private:
    qreal m_opacity = 1;
};

} // namespace

void fadeIn(QWidget* widget)
{
    if (ReduceMotion::instance().enabled())
        return;
    auto* veil = new Veil(widget);
    veil->show();
    auto* fade = new QVariantAnimation(veil);
    fade->setDuration(fadeDuration);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(fade, &QVariantAnimation::valueChanged, veil,
                     [veil](const QVariant& value) { veil->setOpacity(value.toReal()); });
    QObject::connect(fade, &QAbstractAnimation::finished, veil, &QObject::deleteLater);
    fade->start();
}

} // namespace quorvane
