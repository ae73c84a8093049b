#include "kit/PageFade.h"

#include "kit/Colors.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace quorvane {

PageFade::Still PageFade::stillOf(QWidget& view)
{
    // Clipped by the view's ancestors only: a fade over it must not hide it from its own picture.
    QRect shown = view.rect();
    for (const QWidget* ancestor = view.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        shown &= QRect(view.mapFrom(ancestor, QPoint(0, 0)), ancestor->size());
        if (ancestor->isWindow())
            break;
    }
    if (shown.isEmpty())
        return {};
    return {view.grab(shown), shown.topLeft()};
}

PageFade* PageFade::start(const Still& leaving, QWidget& entering, const Look& look)
{
    if (PageFade* earlier = running(*entering.parentWidget()))
        earlier->finish();
    return new PageFade(leaving, entering, look);
}

PageFade* PageFade::running(const QWidget& area)
{
    for (PageFade* fade : area.findChildren<PageFade*>(QString(), Qt::FindDirectChildrenOnly))
        if (!fade->m_finished)
            return fade;
    return nullptr;
}

PageFade::PageFade(const Still& leaving, QWidget& entering, const Look& look)
    : QWidget(entering.parentWidget())
    , m_leaving(leaving)
    , m_view(&entering)
    , m_look(look)
    , m_move(new QVariantAnimation(this))
{
    // Clicks reach the new view at once.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (look.fadeIn) {
        // Drawn whole here, the view beneath is not drawn again until the fade ends.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    setGeometry(entering.geometry());
    entering.installEventFilter(this);
    parentWidget()->installEventFilter(this);
    motion::apply(*m_move, look.curve);
    m_move->setStartValue(0.0);
    m_move->setEndValue(1.0);
    connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        // The new view shows only once the fade has moved on: its picture is made at the first step, a
        // turn after the one that built the view, so that building it and drawing it are a frame each.
        if (m_progress > 0)
            takeEntering();
        update();
    });
    connect(m_move, &QAbstractAnimation::finished, this, &PageFade::finish);
    show();
    raise();
    m_move->start();
}

void PageFade::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_move->stop();
    hide();
    deleteLater();
}

void PageFade::takeEntering()
{
    if (m_look.fadeIn && m_entering.picture.isNull() && m_view && !m_finished)
        m_entering = stillOf(*m_view);
}

bool PageFade::eventFilter(QObject* watched, QEvent* event)
{
    // Over the new view as it changes size, and above the views its parent adds meanwhile.
    if (watched == m_view && event->type() == QEvent::Resize)
        resize(m_view->size());
    else if (watched == parent() && event->type() == QEvent::ChildAdded)
        raise();
    return false;
}

namespace {
void drawStill(QPainter& painter, const PageFade::Still& still, qreal opacity, qreal down)
{
    if (still.picture.isNull())
        return;
    painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
    painter.drawPixmap(QRectF(QPointF(still.at) + QPointF(0, down), still.picture.deviceIndependentSize()),
                       still.picture, QRectF(still.picture.rect()));
}
} // namespace

void PageFade::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_look.fadeIn) {
        painter.fillRect(event->rect(), kit::canvas);
        drawStill(painter, m_entering, m_progress, (1 - m_progress) * m_look.rise);
    }
    drawStill(painter, m_leaving, 1 - m_progress, m_progress * m_look.sink);
}

} // namespace quorvane
