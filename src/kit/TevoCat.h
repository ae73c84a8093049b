#pragma once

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
    // The portrait scaled to the size last drawn, so frames do not resample the full image.
    QImage m_scaled;
};

} // namespace quorvane
