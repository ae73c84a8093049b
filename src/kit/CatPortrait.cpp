/*
 * Paints a round portrait of fixed size that tilts and grows slightly while thinking. m_lean is 0
 * at rest and 1 in the thinking pose; setThinking() moves it by a spring through setLean(), pose()
 * turns it into a transform, and paintEvent() draws the glow and the face under that transform.
 * The face is requested in the constructor and kept in m_face from the first paint on.
 */
#include "kit/CatPortrait.h"

#include "kit/Colors.h"
#include "kit/Motion.h"
#include "kit/PortraitImage.h"
#include "platform/IconRegistry.h"
#include "platform/ReduceMotion.h"

#include <QHash>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRadialGradient>

namespace quorvane {

namespace {
constexpr qreal thinkingScale = 1.03;
constexpr qreal thinkingDegrees = -3.0;
} // namespace

CatPortrait::CatPortrait(int size, bool thinking, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_thinking(thinking)
    , m_lean(thinking ? 1.0 : 0.0)
    , m_spring(new QPropertyAnimation(this, "lean", this))
{
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("Tevo"));
    // The face is scaled on another thread while the window is built, and taken at the first paint.
    m_ratio = devicePixelRatioF();
    // Leaves a margin of 6 percent on each side, counted in device pixels: size 100 at ratio 2
    // gives 100 * 0.88 * 2 = 176.
    m_faceReading = kit::portraitFace(qRound(size * (1 - 2 * 0.06) * m_ratio));
    motion::apply(*m_spring, motion::spring<motion::catSpring>());
    connect(&ReduceMotion::instance(), &ReduceMotion::changed, this, qOverload<>(&QWidget::update));
}

void CatPortrait::setThinking(bool thinking)
{
    if (m_thinking == thinking)
        return;
    m_thinking = thinking;
    m_spring->stop();
    // m_lean is kept up to date although pose() ignores it under reduced motion, so the right pose
    // appears once the setting is turned off.
    if (ReduceMotion::instance().enabled()) {
        setLean(thinking ? 1.0 : 0.0);
        return;
    }
    // Starts from the present lean, so a change in mid-movement turns back without a jump.
    m_spring->setStartValue(m_lean);
    m_spring->setEndValue(thinking ? 1.0 : 0.0);
    m_spring->start();
}

void CatPortrait::setLean(qreal lean)
{
    m_lean = lean;
    update();
}

QTransform CatPortrait::pose() const
{
    if (ReduceMotion::instance().enabled() || m_lean == 0)
        return {};
    const qreal half = m_size / 2.0;
    const qreal scale = 1 + (thinkingScale - 1) * m_lean;
    QTransform transform;
    // QTransform applies the last call to a point first: the face is scaled about its centre, then
    // turned about the middle of its bottom edge. A lean of 0.5 gives a scale of 1.015 and a turn
    // of -1.5 degrees.
    transform.translate(half, m_size);
    transform.rotate(thinkingDegrees * m_lean);
    transform.translate(-half, -m_size);
    transform.translate(half, half);
    transform.scale(scale, scale);
    transform.translate(-half, -half);
    return transform;
}

QPixmap CatPortrait::scaledFace()
{
    // Waits here if the scaling has not finished.
    const QImage image = m_faceReading.get();
    if (image.isNull())
        return IconRegistry::standard().pixmap(QStringLiteral("cat.fill"), qRound(m_size * (1 - 2 * 0.2)), kit::blue,
                                               m_ratio);
    // Every portrait of a size shares one pixmap.
    static QHash<qint64, QPixmap> faces;
    auto face = faces.constFind(image.cacheKey());
    if (face == faces.cend())
        face = faces.insert(image.cacheKey(), QPixmap::fromImage(image));
    // The ratio is set on a copy, so the shared pixmap keeps its own.
    QPixmap result = *face;
    result.setDevicePixelRatio(m_ratio);
    return result;
}

void CatPortrait::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(pose());
    const QPointF centre(m_size / 2.0, m_size / 2.0);
    // The gradient ends at 0.62 of the size, beyond the circle's edge at 0.5, so the glow is still
    // faintly visible where the circle cuts it off.
    QRadialGradient glow(centre, 0.62 * m_size, centre, 4);
    glow.setColorAt(0, kit::faded(kit::blue, 0.35));
    glow.setColorAt(1, Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QRectF(0, 0, m_size, m_size));
    if (m_face.isNull())
        m_face = scaledFace();
    const QSizeF face = m_face.deviceIndependentSize();
    painter.drawPixmap(QPointF(centre.x() - face.width() / 2, centre.y() - face.height() / 2), m_face);
}

} // namespace quorvane
