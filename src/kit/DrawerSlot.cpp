#include "kit/DrawerSlot.h"

#include "kit/FadingShadow.h"
#include "kit/Picture.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

constexpr int shadowReach = 32; // the blur's radius and its offset towards the page

// The drawer's shadow on the page, black at 45 % at the drawer's edge fading out towards the page. Drawn
// as a gradient: a blurred shadow of a drawer as tall as the page costs a frame's time on its own.
class DrawerShadow final : public QWidget {
public:
    explicit DrawerShadow(QWidget* page)
        : QWidget(page)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setOpacity(qreal opacity)
    {
        m_opacity = std::clamp(opacity, 0.0, 1.0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient fall(width(), 0, 0, 0);
        fall.setColorAt(0, QColor(0, 0, 0, int(std::lround(115 * m_opacity))));
        fall.setColorAt(1, Qt::transparent);
        painter.fillRect(rect(), fall);
    }

private:
    qreal m_opacity = 1;
};

} // namespace

DrawerSlot::DrawerSlot(QWidget& page)
    : DrawerSlot(page, Look{})
{
}

DrawerSlot::DrawerSlot(QWidget& page, Look look)
    : m_page(page)
    , m_look(std::move(look))
    , m_presence(m_look.curve, m_look.curve)
{
    page.installEventFilter(this);
    connect(&m_presence, &Presence::changed, this, [this](qreal value) {
        if (!m_drawer)
            return;
        place();
        setFade(m_drawer, value);
        if (m_shadow)
            static_cast<DrawerShadow*>(m_shadow.data())->setOpacity(value);
    });
}

void DrawerSlot::open(QWidget* drawer)
{
    leave();
    m_drawer = drawer;
    m_presence.setShown(false, false);
    const bool animated = m_page.isVisible();
    setFade(drawer, animated ? 0 : 1);
    if (m_look.shadow) {
        auto* shadow = new DrawerShadow(&m_page);
        shadow->setOpacity(animated ? 0 : 1);
        shadow->show();
        m_shadow = shadow;
    }
    m_presence.setShown(true, animated);
    place();
    drawer->show();
}

void DrawerSlot::close() { leave(); }

void DrawerSlot::finish()
{
    m_presence.finish();
    for (const Leaving& leaving : std::as_const(m_leaving))
        if (leaving.move)
            leaving.move->setCurrentTime(leaving.move->totalDuration());
}

void DrawerSlot::leave()
{
    if (!m_drawer)
        return;
    QWidget* drawer = std::exchange(m_drawer, nullptr);
    delete m_shadow;
    if (m_page.isVisible() && drawer->isVisible()) {
        // Out from how far in the drawer was.
        auto* picture = new Picture(*drawer, &m_page);
        auto* move = new QVariantAnimation(picture);
        motion::apply(*move, m_look.curve);
        move->setStartValue(m_presence.value());
        move->setEndValue(0.0);
        m_leaving.append({picture, move});
        connect(move, &QVariantAnimation::valueChanged, picture, [this, picture](const QVariant& value) {
            picture->setOpacity(value.toReal());
            picture->setGeometry(placed(*picture, value.toReal()));
        });
        connect(move, &QAbstractAnimation::finished, picture, [this, picture] {
            m_leaving.removeIf([picture](const Leaving& leaving) { return leaving.picture == picture; });
            picture->hide();
            picture->deleteLater();
        });
        picture->setOpacity(m_presence.value());
        picture->setGeometry(placed(*picture, m_presence.value()));
        picture->show();
        picture->raise();
        move->start();
    }
    drawer->hide();
    drawer->deleteLater();
}

bool DrawerSlot::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_page && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

QRect DrawerSlot::placed(const QWidget& widget, qreal presence) const
{
    // Against the page's right edge when in, one drawer width beyond it when out.
    const int width = widget.width();
    const int shift = int(std::lround((1 - presence) * width));
    return {m_page.width() - width + shift, 0, width, m_page.height()};
}

void DrawerSlot::place()
{
    for (const Leaving& leaving : std::as_const(m_leaving))
        if (leaving.picture && leaving.move)
            leaving.picture->setGeometry(placed(*leaving.picture, leaving.move->currentValue().toReal()));
    if (!m_drawer)
        return;
    m_drawer->setGeometry(placed(*m_drawer, m_presence.value()));
    if (m_shadow) {
        m_shadow->setGeometry(m_drawer->x() - shadowReach, 0, shadowReach, m_page.height());
        m_shadow->raise();
    }
    m_drawer->raise();
}

} // namespace quorvane
