/*
 * Shows the hub's current toast as a pill and takes it away again. Each toastChanged runs
 * follow(), which sets the text, aims the presence at shown or hidden, and starts or stops the
 * wait. When the wait ends the view clears the hub's toast, and that change comes back through
 * follow() to send the pill out. Each change of the presence runs place(), which turns its value
 * into position and opacity.
 */
#include "shell/ToastView.h"

#include "hub/LiveHub.h"
#include "kit/Colors.h"
#include "kit/FadingShadow.h"
#include "kit/KitStyle.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace quorvane {

namespace {

class QtToastTimer final : public ToastTimer {
public:
    QtToastTimer()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The callback is moved out of the member before it runs, because clearing the toast
            // can lead back into start() or stop() here, which would otherwise replace the
            // function while it is still running.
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
    , m_presence(motion::spring<motion::toastSpring>(), motion::spring<motion::toastSpring>())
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

    setGraphicsEffect(new FadingShadow(QColor(0, 0, 0, 89), 28, QPointF(0, 6), this));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hide();
    // A child gets no event when its parent is resized, so the view watches the parent to stay
    // centred at the bottom.
    if (parent)
        parent->installEventFilter(this);

    connect(&m_presence, &Presence::changed, this, &ToastView::place);
    // Hiding waits until the presence has settled, otherwise the way out would never be seen.
    connect(&m_presence, &Presence::settled, this, [this](bool shown) {
        if (!shown)
            hide();
    });
    connect(&m_hub, &LiveHub::toastChanged, this, &ToastView::follow);
    // Picks up a toast the hub already holds, for which no change signal will come.
    follow();
}

ToastView::~ToastView() = default;

void ToastView::follow()
{
    // The hub publishes only real changes, so the same text set again never lands here and keeps its
    // first deadline.
    const std::optional<QString> toast = m_hub.toast();
    // A window not on screen yet shows the pill in place at once.
    const bool animated = window()->isVisible();
    if (!toast) {
        m_timer->stop();
        m_presence.setShown(false, animated);
        return;
    }
    m_text->setText(*toast);
    // The new size must be known before place(), which centres on the pill's own width.
    adjustSize();
    m_presence.setShown(true, animated);
    place();
    show();
    raise();
    m_timer->start(shown, [this, own = *toast] {
        if (m_hub.toast() == own)
            m_hub.setToast(std::nullopt);
    });
}

void ToastView::place()
{
    const QWidget* area = parentWidget();
    if (!area)
        return;
    // Centred on its own width, so a longer or shorter text stays in the middle; out of place it
    // stands just below the bottom edge.
    const qreal value = m_presence.value();
    // With a parent 600 high and a pill 36 high, rest is 600 - 36 - 22 = 542. At value 0 the
    // offset is 58, so the top sits at 600, just out of sight; at 0.5 it is 29, giving 571.
    const int rest = area->height() - height() - below;
    move((area->width() - width()) / 2, rest + int(std::lround((1 - value) * (height() + below))));
    // The cast relies on the constructor having installed a FadingShadow as the graphics effect.
    static_cast<FadingShadow*>(graphicsEffect())->setOpacity(value);
}

bool ToastView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void ToastView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the pen's width so the outline stays inside the widget; a radius of half the
    // height makes the ends round.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = pill.height() / 2;
    painter.setPen(QPen(kit::hairline, 1));
    painter.setBrush(QColor::fromRgbF(0.13f, 0.14f, 0.16f, 0.92f));
    painter.drawRoundedRect(pill, radius, radius);
}

} // namespace quorvane
