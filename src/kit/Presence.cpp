/*
 * Moves one value between 0 and 1 with at most one animation at a time, announcing the steps and
 * then the rest. The wanted state is stored before anything moves, so whichever way a move ends,
 * it lands on the latest request.
 */
#include "kit/Presence.h"

#include <QVariantAnimation>

namespace quorvane {

Presence::Presence(motion::Curve entering, motion::Curve leaving, QObject* parent)
    : QObject(parent)
    , m_entering(std::move(entering))
    , m_leaving(std::move(leaving))
{
}

bool Presence::moving() const { return m_move != nullptr; }

void Presence::setShown(bool shown, bool animated)
{
    const bool turned = shown != m_shown;
    m_shown = shown;
    const qreal target = shown ? 1 : 0;
    if (!animated) {
        // A deleted animation emits no finished signal, so settled is emitted once, from here.
        delete m_move;
        set(target);
        Q_EMIT settled(shown);
        return;
    }
    // Repeating a request neither restarts a move under way nor settles again at rest.
    if (!turned && (m_move || m_value == target))
        return;
    delete m_move;
    auto* move = new QVariantAnimation(this);
    motion::apply(*move, shown ? m_entering : m_leaving);
    // A turn at 0.4 covers only the remaining distance, but still takes the curve's full duration.
    move->setStartValue(m_value);
    move->setEndValue(target);
    connect(move, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { set(value.toReal()); });
    connect(move, &QAbstractAnimation::finished, this, [this, move] {
        // Cleared before the signals, so listeners see moving() as false and may start a new move.
        // The animation is still emitting, hence deleteLater.
        m_move = nullptr;
        move->deleteLater();
        set(m_shown ? 1 : 0);
        Q_EMIT settled(m_shown);
    });
    m_move = move;
    move->start();
}

void Presence::finish()
{
    if (!m_move)
        return;
    delete m_move;
    set(m_shown ? 1 : 0);
    Q_EMIT settled(m_shown);
}

void Presence::set(qreal value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT changed(value);
}

} // namespace quorvane
