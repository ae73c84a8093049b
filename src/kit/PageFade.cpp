#include "kit/PageFade.h"

#include "kit/Colors.h"
#include "kit/PaintedStill.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace quorvane {

namespace {

// What of `view` is in view, clipped by its ancestors only: a fade over it must not hide it from its own
// picture.
QRect shownPart(const QWidget& view)
{
    QRect shown = view.rect();
    for (const QWidget* ancestor = view.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        shown &= QRect(view.mapFrom(ancestor, QPoint(0, 0)), ancestor->size());
        if (ancestor->isWindow())
            break;
    }
    return shown;
}

// Whether anything the window draws over `part` of `view` is not the view's own: a widget stacked above it
// or above one of its ancestors (an overlay, a fade still running), or an effect on the way.
bool covered(const QWidget& view, QRect part)
{
    for (const QWidget* widget = &view; !widget->isWindow(); widget = widget->parentWidget()) {
        if (widget->graphicsEffect())
            return true;
        part.translate(widget->pos());
        const QObjectList& siblings = widget->parentWidget()->children();
        for (qsizetype at = siblings.indexOf(widget) + 1; at < siblings.size(); ++at) {
            const auto* above = qobject_cast<const QWidget*>(siblings.at(at));
            if (above && !above->isWindow() && above->isVisible() && above->geometry().intersects(part))
                return true;
        }
    }
    return false;
}

// The canvas beneath a view left out, as a picture of the view alone has nothing there.
QPixmap withoutCanvas(QImage picture)
{
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    const QRgb canvas = kit::canvas.rgba();
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        std::replace(row, row + picture.width(), canvas, QRgb(0));
    }
    return QPixmap::fromImage(std::move(picture));
}

} // namespace

PageFade::Still PageFade::stillOf(QWidget& view)
{
    const QRect shown = shownPart(view);
    if (shown.isEmpty())
        return {};
    return {view.grab(shown), shown.topLeft()};
}

PageFade::Still PageFade::shownStillOf(QWidget& view)
{
    const QRect shown = shownPart(view);
    if (shown.isEmpty())
        return {};
    if (!covered(view, shown)) {
        QImage painted = paintedStill(view, shown);
        if (!painted.isNull())
            return {withoutCanvas(std::move(painted)), shown.topLeft()};
    }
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
