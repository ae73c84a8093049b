/*
 * Times a two-hundred-line chat in a panel of the side chat's width: building it, drawing it for
 * the first time, then lengthening the typing text by one piece. The hub holds the whole chat
 * before the measured panel exists, so its constructor meets the lines at once, and the reveal
 * step runs on that same panel. Posted events are sent and the panel grabbed by hand, so layout
 * and drawing fall inside the timed spans instead of in a later turn of the event loop.
 */
#include "ShellWorld.h"

#include "shell/ChatPanel.h"
#include "support/TestMain.h"

#include <QElapsedTimer>

using namespace quorvane;
using namespace quorvane::test;

// How long a long chat takes to open and one revealed piece takes to draw; printed, not judged.
class BenchChatPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twoHundredLines()
    {
        ShellWorld world;
        LiveHub::Chat chat;
        const Instant start = Instant::now().advanced(-3 * 86400.0);
        for (int i = 0; i < 200; ++i) {
            ChatLine line;
            line.role = i % 2 ? QStringLiteral("Tevo") : QStringLiteral("You");
            line.text = QStringLiteral("Line %1: how many oil changes are due this week at the shop?").arg(i);
            // Twenty minutes apart from three days back: the last line falls 199 × 1200 s, about
            // 2.8 days, after the first, so the chat crosses midnights and stays in the past.
            line.date = start.advanced(i * 1200.0);
            if (i % 5 == 1) {
                line.kind = QStringLiteral("call");
                line.link = QStringLiteral("page:Calls");
            }
            chat.append(line);
        }
        {
            // Fonts, icons and the portrait load once per process; only the lines are measured.
            ChatPanel warm(true, world.hub, world.store, world.crm(), world.tenant);
            warm.resize(340, 800);
            warm.grab();
        }
        world.hub.setChat(chat);

        QElapsedTimer clock;
        clock.start();
        ChatPanel panel(true, world.hub, world.store, world.crm(), world.tenant);
        const double built = clock.nsecsElapsed() / 1e6;
        panel.resize(340, 800);
        panel.show();
        QCoreApplication::sendPostedEvents();
        panel.grab();
        // The clock has run on since before the constructor, so this figure includes the build
        // time.
        const double opened = clock.nsecsElapsed() / 1e6;

        world.hub.setThinking(true);
        world.hub.setTyping(QStringLiteral("Three customers"));
        QCoreApplication::sendPostedEvents();
        clock.restart();
        world.hub.setTyping(QStringLiteral("Three customers are due for"));
        QCoreApplication::sendPostedEvents();
        panel.grab();
        const double step = clock.nsecsElapsed() / 1e6;

        qInfo("200-line chat built in %.1f ms, opened and drawn in %.1f ms; one reveal step drawn in %.2f ms", built,
              opened, step);
        QVERIFY(panel.isVisible());
    }
};

QUORVANE_TEST_MAIN(BenchChatPanel)
#include "bench_chatpanel.moc"
