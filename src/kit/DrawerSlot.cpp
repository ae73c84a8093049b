#include "kit/DrawerSlot.h"

#include "kit/SlidingPicture.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

namespace quorvane {

namespace {

constexpr int shadowReach = 32; // the blur's radius and its offset towards the page

// The drawer's shadow on the page, black at 45 % at the drawer's edge fading out towards the page. Drawn
// as a gradient: a blurred shadow of a drawer as tall as the page costs a frame's time on its own.
void paintShadow(QPainter& painter, const QRect& strip)
{
    QLinearGradient fall(strip.right() + 1, 0, strip.left(), 0);
    fall.setColorAt(0, QColor(0, 0, 0, 115));
    fall.setColorAt(1, Qt::transparent);
    painter.fillRect(strip, fall);
}

class DrawerShadow final : public QWidget {
public:
    explicit DrawerShadow(QWidget* page)
        : QWidget(page)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintShadow(painter, rect());
    }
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
        if (m_entering)
            placePicture(*m_entering, value);
    });
    connect(&m_presence, &Presence::settled, this, [this] { delete m_entering; });
}

void DrawerSlot::open(QWidget* drawer)
{
    leave();
    m_drawer = drawer;
    m_presence.setShown(false, false);
    const bool animated = m_page.isVisible();
    // What the picture passes over: the page as it stands, or, with a drawer leaving there, that
    // drawer's picture beneath this one.
    QPixmap backdrop;
    if (animated && m_leaving.isEmpty())
        backdrop = m_page.grab(area(drawer->width()));
    if (m_look.shadow)
        m_shadow = new DrawerShadow(&m_page);
    place();
    if (m_shadow)
        m_shadow->show();
    drawer->show();
    if (animated) {
        m_entering = new SlidingPicture(pictureOf(*drawer), area(drawer->width()), &m_page);
        m_entering->setBackdrop(backdrop);
        placePicture(*m_entering, 0);
        m_entering->show();
        m_entering->raise();
    }
    m_presence.setShown(true, animated);
}

void DrawerSlot::close() { leave(); }

void DrawerSlot::finish()
{
    m_presence.finish();
    // A picture that ends leaves the list.
    const QList<Leaving> leavingNow = m_leaving;
    for (const Leaving& leaving : leavingNow)
        if (leaving.move)
            leaving.move->setCurrentTime(leaving.move->totalDuration());
}

void DrawerSlot::leave()
{
    if (!m_drawer)
        return;
    QWidget* drawer = std::exchange(m_drawer, nullptr);
    if (m_page.isVisible() && drawer->isVisible()) {
        // Out from how far in the drawer was; one still coming in is in its picture already.
        const qreal from = m_presence.value();
        const QPixmap face = m_entering ? m_entering->moving() : pictureOf(*drawer);
        delete m_entering;
        drawer->hide();
        delete m_shadow;
        for (const Leaving& earlier : std::as_const(m_leaving))
            if (earlier.picture)
                earlier.picture->hide();
        auto* picture = new SlidingPicture(face, area(drawer->width()), &m_page);
        picture->setBackdrop(m_page.grab(picture->geometry()));
        auto* move = new QVariantAnimation(picture);
        motion::apply(*move, m_look.curve);
        move->setStartValue(from);
        move->setEndValue(0.0);
        m_leaving.append({picture, move});
        connect(move, &QVariantAnimation::valueChanged, picture,
                [this, picture](const QVariant& value) { placePicture(*picture, value.toReal()); });
        connect(move, &QAbstractAnimation::finished, picture, [this, picture] {
            m_leaving.removeIf([picture](const Leaving& leaving) { return leaving.picture == picture; });
            picture->hide();
            picture->deleteLater();
        });
        placePicture(*picture, from);
        picture->show();
        picture->raise();
        move->start();
    }
    delete m_entering;
    delete m_shadow;
    drawer->hide();
    drawer->deleteLater();
}

bool DrawerSlot::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_page && event->type() == QEvent::Resize) {
        // The pictures' still of the page is of its old size.
        finish();
        place();
    }
    return QObject::eventFilter(watched, event);
}

QRect DrawerSlot::area(int width) const
{
    const int reach = m_look.shadow ? shadowReach : 0;
    return {m_page.width() - width - reach, 0, width + reach, m_page.height()};
}

QPixmap DrawerSlot::pictureOf(QWidget& drawer) const
{
    const QPixmap face = drawer.grab();
    if (!m_look.shadow)
        return face;
    const qreal ratio = face.devicePixelRatio();
    QPixmap picture((QSizeF(drawer.width() + shadowReach, drawer.height()) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paintShadow(painter, QRect(0, 0, shadowReach, drawer.height()));
    painter.drawPixmap(shadowReach, 0, face);
    return picture;
}

void DrawerSlot::placePicture(SlidingPicture& picture, qreal presence) const
{
    // In place when in, one drawer width beyond the page's edge when out.
    const int drawerWidth = picture.width() - (m_look.shadow ? shadowReach : 0);
    picture.place(QPoint(int(std::lround((1 - presence) * drawerWidth)), 0), presence);
}

void DrawerSlot::place()
{
    if (!m_drawer)
        return;
    const QRect drawer = area(m_drawer->width()).adjusted(m_look.shadow ? shadowReach : 0, 0, 0, 0);
    m_drawer->setGeometry(drawer);
    m_drawer->raise();
    if (m_shadow) {
        m_shadow->setGeometry(drawer.left() - shadowReach, 0, shadowReach, drawer.height());
        m_shadow->raise();
    }
    // The pictures move over the drawer standing beneath.
    for (const Leaving& leaving : std::as_const(m_leaving))
        if (leaving.picture)
            leaving.picture->raise();
    if (m_entering)
        m_entering->raise();
}

} // namespace quorvane
