#include "shell/ToastView.h"

#include "hub/LiveHub.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace quorvane {

namespace {

class QtToastTimer final : public ToastTimer {
public:
    QtToastTimer()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_done)
                std::exchange(m_done, {})();
        });
    }
    void start(std::chrono::milliseconds wait, std::function<void()> done) override
    {
        m_done = std::move(done);
        m_timer.start(wait);
    }
    void stop() override
    {
        m_timer.stop();
        m_done = {};
    }

private:
    QTimer m_timer;
    std::function<void()> m_done;
};

} // namespace

ToastView::ToastView(LiveHub& hub, std::unique_ptr<ToastTimer> timer, QWidget* parent)
    : QWidget(parent)
    , m_hub(hub)
    , m_timer(timer ? std::move(timer) : std::make_unique<QtToastTimer>())
{
    setObjectName(QStringLiteral("toast"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(7);
    m_icon = new QLabel(this);
    m_icon->setPixmap(
        IconRegistry::standard().pixmap(QStringLiteral("checkmark.circle.fill"), 14, kit::ink, devicePixelRatioF()));
    row->addWidget(m_icon);
    m_text = kit::label({}, appFont(13, QFont::Medium), kit::ink, this);
    m_text->setObjectName(QStringLiteral("toast-text"));
    row->addWidget(m_text);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 89));
    shadow->setBlurRadius(28);
    shadow->setOffset(0, 6);
    setGraphicsEffect(shadow);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    connect(&m_hub, &LiveHub::toastChanged, this, &ToastView::follow);
    follow();
}

ToastView::~ToastView() = default;

void ToastView::follow()
{
    // The hub publishes only real changes, so the same text set again never lands here and keeps its
    // first deadline.
    const std::optional<QString> toast = m_hub.toast();
    setVisible(toast.has_value());
    if (!toast) {
        m_timer->stop();
        return;
    }
    m_text->setText(*toast);
    adjustSize();
    m_timer->start(shown, [this, own = *toast] {
        if (m_hub.toast() == own)
            m_hub.setToast(std::nullopt);
    });
}

void ToastView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = pill.height() / 2;
    painter.setPen(QPen(kit::hairline, 1));
    painter.setBrush(QColor::fromRgbF(0.13f, 0.14f, 0.16f, 0.92f));
    painter.drawRoundedRect(pill, radius, radius);
}

} // namespace quorvane
