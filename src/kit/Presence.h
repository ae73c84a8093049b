#pragma once

#include "kit/Motion.h"

#include <QObject>
#include <QPointer>

class QVariantAnimation;

namespace quorvane {

// How far a view that comes and goes is in: 0 gone, 1 in place (a spring passes a little beyond).
// Its owner places and fades the view from value(). A change of mind while it moves turns it round
// from where it is, so it always ends where the last call asked.
class Presence final : public QObject {
    Q_OBJECT
public:
    Presence(motion::Curve entering, motion::Curve leaving, QObject* parent = nullptr);

    bool shown() const { return m_shown; }
    qreal value() const { return m_value; }
    bool moving() const;

    // Moves towards in (true) or out; `animated` false jumps there, and settles even when it was there.
    void setShown(bool shown, bool animated = true);
    // Stops where the last call asked.
    void finish();

Q_SIGNALS:
    void changed(qreal value);
    // The view came to rest at the end of a change.
    void settled(bool shown);

private:
    void set(qreal value);

    motion::Curve m_entering;
    motion::Curve m_leaving;
    bool m_shown = false;
    qreal m_value = 0;
    QPointer<QVariantAnimation> m_move;
};

} // namespace quorvane
