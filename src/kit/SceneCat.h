#pragma once

#include "kit/CatActions.h"
#include "kit/CatScene.h"

#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

namespace quorvane {

// The cat portrait and the drawn cat repaint at most 30 times a second.
inline constexpr std::chrono::milliseconds catFrameInterval{34};

// The cat drawn from primitive shapes, for when the portrait image is missing. The scene is built once;
// a state change only swaps the running actions. Only "Speaking", "Listening" and "Thinking" change
// the motion; every other text is idle. Under reduce motion the cat stands still.
class SceneCat : public QWidget {
    Q_OBJECT
public:
    explicit SceneCat(const QString& state, QWidget* parent = nullptr);

    void setState(const QString& state);

    // "reduced" under reduce motion, else the state: the accessible value, and the key that decides
    // whether an update restarts the motion.
    QString accessibleValue() const { return m_key.value_or(QString()); }

    // Brings the motion to the clock's time; the frame timer calls it while actions run.
    void advance();

    const CatScene& scene() const { return m_scene; }
    const CatActions& actions() const { return m_actions; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyState();
    void runFramesWhileMoving();

    QString m_state;
    // Unset until the first update, so that an empty state still starts the breathing.
    std::optional<QString> m_key;
    CatScene m_scene = CatScene::build();
    CatActions m_actions;
    QTimer m_frames{this};
};

} // namespace quorvane
