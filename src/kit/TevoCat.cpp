/*
 * Shows the cat as a portrait image posed by the clock, or hands everything to a SceneCat child
 * when there is no image. In portrait mode the timer only requests repaints; paintEvent works out
 * the pose from the state and the current time, so no animation state is stored between frames. An
 * optional swelling, timed from the moment it is switched on, is layered over that pose. Reduce
 * motion stops the timer and holds both still.
 */
#include "kit/TevoCat.h"

#include "core/Instant.h"
#include "kit/CatPose.h"
#include "kit/Motion.h"
#include "kit/PortraitImage.h"
#include "kit/SceneCat.h"
#include "platform/ReduceMotion.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quorvane {

TevoCat::TevoCat(const QString& state, QWidget* parent)
    : TevoCat(state, kit::portraitImage(), parent)
{
}

TevoCat::TevoCat(const QString& state, const QImage& portrait, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_portrait(portrait)
{
    if (m_portrait.isNull()) {
        // The drawn cat follows the state and reduce motion itself.
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_scene = new SceneCat(state, this);
        layout->addWidget(m_scene);
        // The frame timer and the reduce-motion connection below are for the portrait only; the
        // child has its own.
        return;
    }
    setAccessibleName(QStringLiteral("TEVO cat, ") + m_state);
    m_frames.setTimerType(Qt::PreciseTimer);
    m_frames.setInterval(catFrameInterval);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(&ReduceMotion::instance(), &ReduceMotion::changed, this, [this] {
        runFramesWhileMoving();
        update();
    });
}

void TevoCat::setState(const QString& state)
{
    m_state = state;
    if (m_scene) {
        m_scene->setState(state);
        return;
    }
    setAccessibleName(QStringLiteral("TEVO cat, ") + m_state);
    update();
}

void TevoCat::paintEvent(QPaintEvent*)
{
    if (m_scene)
        return;
    const bool reduced = ReduceMotion::instance().enabled();
    const double t = reduced ? 0 : Instant::now().referenceSeconds();
    QSizeF fitted = m_portrait.size();
    fitted.scale(size(), Qt::KeepAspectRatio);
    if (fitted.isEmpty())
        return;
    QRectF frame(QPointF(), fitted);
    frame.moveCenter(QRectF(rect()).center());

    // The smooth scaling is costly, so its result is kept until the size in device pixels changes:
    // a 100 by 100 frame at ratio 2 is scaled to 200 by 200.
    const QSize pixels = (fitted * devicePixelRatioF()).toSize();
    if (m_scaled.size() != pixels)
        m_scaled = m_portrait.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QPointF centre = frame.center();
    const qreal swelled = swell();
    // QTransform products apply from left to right: the centre moves to the origin, the picture is
    // scaled, then it moves back, so it grows around its own centre.
    const QTransform swelling = QTransform::fromTranslate(-centre.x(), -centre.y())
                                * QTransform::fromScale(swelled, swelled)
                                * QTransform::fromTranslate(centre.x(), centre.y());
    painter.setTransform(CatPose::at(m_state, t, reduced).transform(frame) * swelling);
    painter.drawImage(frame, m_scaled);
}

void TevoCat::setSwelling(bool swelling)
{
    // The timer's validity doubles as the on/off flag. Switching on twice does not restart the
    // swelling.
    if (swelling == m_swelling.isValid())
        return;
    if (swelling)
        m_swelling.start();
    else
        m_swelling.invalidate();
    update();
}

qreal TevoCat::swell() const
{
    if (!m_swelling.isValid() || ReduceMotion::instance().enabled())
        return 1;
    return swellAt(double(m_swelling.elapsed()) / 1000);
}

// Turns elapsed time into a scale between 1 and 1.025. The phase runs from 0 to 2 over a period,
// and 1.5 is read as 0.5, so the way back mirrors the way out. Negative times count as 0.
qreal TevoCat::swellAt(double seconds)
{
    static const motion::Curve half = motion::easeInOut(2.4);
    const double period = 2 * double(half.duration.count()) / 1000;
    const double phase = std::fmod(std::max(seconds, 0.0), period) / (period / 2);
    // Out for the first half of the period, back for the second.
    return 1 + 0.025 * half.easing.valueForProgress(phase <= 1 ? phase : 2 - phase);
}

void TevoCat::showEvent(QShowEvent*) { runFramesWhileMoving(); }

void TevoCat::hideEvent(QHideEvent*) { runFramesWhileMoving(); }

void TevoCat::runFramesWhileMoving()
{
    // Checked on show, on hide and when reduce motion changes, since each can start or stop the
    // need for frames.
    if (!m_scene && isVisible() && !ReduceMotion::instance().enabled())
        m_frames.start();
    else
        m_frames.stop();
}

} // namespace quorvane
