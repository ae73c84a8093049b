#include "kit/PageFade.h"

#include "kit/Colors.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace quorvane {

PageFade::Still PageFade::stillOf(QWidget& view)
{
    const QRect shown = view.visibleRegion().boundingRect();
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
    , m_entering(&entering)
    , m_place(entering.pos())
    , m_look(look)
    , m_move(new QVariantAnimation(this))
{
    // Clicks reach the new view at once.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(QRect(m_place, entering.size()));
    entering.installEventFilter(this);
    parentWidget()->installEventFilter(this);
    motion::apply(*m_move, look.curve);
    m_move->setStartValue(0.0);
    m_move->setEndValue(1.0);
    connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { step(value.toReal()); });
    connect(m_move, &QAbstractAnimation::finished, this, &PageFade::finish);
    step(0);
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
    if (m_entering)
        m_entering->move(m_place);
    hide();
    deleteLater();
}

void PageFade::step(qreal progress)
{
    m_progress = progress;
    if (m_entering && m_look.rise)
        m_entering->move(m_place + QPoint(0, int(std::lround((1 - progress) * m_look.rise))));
    update();
}

bool PageFade::eventFilter(QObject* watched, QEvent* event)
{
    // Over the new view as it changes size, and above the views its parent adds meanwhile.
    if (watched == m_entering && event->type() == QEvent::Resize)
        resize(m_entering->size());
    else if (watched == parent() && event->type() == QEvent::ChildAdded)
        raise();
    return false;
}

void PageFade::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const qreal remaining = std::clamp(1 - m_progress, 0.0, 1.0);
    if (m_look.fadeIn)
        painter.fillRect(event->rect(), kit::faded(kit::canvas, remaining));
    if (m_leaving.picture.isNull())
        return;
    painter.setOpacity(remaining);
    const QPointF at = QPointF(m_leaving.at) + QPointF(0, m_progress * m_look.sink);
    painter.drawPixmap(QRectF(at, m_leaving.picture.deviceIndependentSize()), m_leaving.picture,
                       QRectF(m_leaving.picture.rect()));
}

} // namespace quorvane
