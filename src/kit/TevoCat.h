#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace quorvane {

class SceneCat;

// The assistant's cat: the portrait, breathing and moving with the assistant's state ("Speaking" bobs,
// "Listening" tilts, "Thinking" sways; any other text is idle), or the drawn cat when there is no
// portrait. Still under reduce motion. The caller sizes it.
class TevoCat : public QWidget {
    Q_OBJECT
public:
    // `portrait` is the process's one "tevo-cat" image unless a test hands another.
    explicit TevoCat(const QString& state, QWidget* parent = nullptr);
    TevoCat(const QString& state, const QImage& portrait, QWidget* parent = nullptr);

    void setState(const QString& state);

    // A slow swell on top of the state's motion, for the chat's header: the portrait grows to 1.025 and
    // back, easing in and out over 2.4 s each way, from when it is turned on; none under reduce motion.
    void setSwelling(bool swelling);
    // The swell's scale now: 1 when off or under reduce motion.
    qreal swell() const;
    // The swell's scale `seconds` after it was turned on.
    static qreal swellAt(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void runFramesWhileMoving();

    QString m_state;
    QImage m_portrait;
    SceneCat* m_scene = nullptr;
    QTimer m_frames{this};
    QElapsedTimer m_swelling; // invalid while off
    // The portrait scaled to the size last drawn, so frames do not resample the full image.
    QImage m_scaled;
};

} // namespace quorvane
