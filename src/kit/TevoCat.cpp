#include "kit/TevoCat.h"

#include "core/Instant.h"
#include "kit/CatPose.h"
#include "kit/PortraitImage.h"
#include "kit/SceneCat.h"
#include "platform/ReduceMotion.h"

#include <QPainter>
#include <QVBoxLayout>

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

    const QSize pixels = (fitted * devicePixelRatioF()).toSize();
    if (m_scaled.size() != pixels)
        m_scaled = m_portrait.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(CatPose::at(m_state, t, reduced).transform(frame));
    painter.drawImage(frame, m_scaled);
}

void TevoCat::showEvent(QShowEvent*) { runFramesWhileMoving(); }

void TevoCat::hideEvent(QHideEvent*) { runFramesWhileMoving(); }

void TevoCat::runFramesWhileMoving()
{
    if (!m_scene && isVisible() && !ReduceMotion::instance().enabled())
        m_frames.start();
    else
        m_frames.stop();
}

} // namespace quorvane
