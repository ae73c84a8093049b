#include "../shell/ShellWorld.h"

#include "pages/PageContext.h"
#include "pages/prospects/PossibleCustomersScreen.h"
#include "pages/prospects/ProspectGrid.h"
#include "pages/prospects/ProspectListModel.h"
#include "support/Fastest.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace quorvane;
using namespace quorvane::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// 10,000 possible customers with two to eight patterns each, some long enough to wrap, every third on hold.
QList<Prospect> manyProspects()
{
    const QStringList reasons{u"Oil change overdue by 12 days (due Mar 3)"_s,
                              u"≈8,400 km driven since last visit (est.) · last odometer 142,300 km"_s,
                              u"Regular customer: 6 visits"_s,
                              u"Declined brake pads in Nov 2023"_s,
                              u"Winter tire season · had tire work here before"_s,
                              u"12-year-old vehicle (2013)"_s,
                              u"Same household as Dana Rivers (serviced Feb)"_s,
                              u"History: oil change, brakes, alignment"_s};
    QList<Prospect> list;
    list.reserve(10'000);
    for (int n = 0; n < 10'000; ++n) {
        Prospect p;
        p.id = u"p%1"_s.arg(n);
        ShopCustomer customer;
        customer.id = p.id;
        customer.name = u"Customer %1"_s.arg(n);
        p.customer = std::make_shared<const ShopCustomer>(std::move(customer));
        p.vehicle = n % 7 ? u"2016 Honda Civic"_s : QString();
        p.score = 100 - n % 100;
        p.reasons = reasons.first(2 + n % 7);
        p.service = u"Oil change"_s;
        if (n % 3 == 0)
            p.blocked = u"Contacted 12 days ago · next contact allowed in 78 days"_s;
        list.append(p);
    }
    return list;
}

} // namespace

// The Possible Customers page over 10,000 prospects. Figures are printed, not asserted.
class ProspectsGridBenchmark : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellWorld> m_world;

    // What the event loop does between two frames: objects deleted later go, the page is painted.
    static void frame(QWidget& screen)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        screen.grab();
    }

    // Times 200 calls of `step`, each given its number, and prints the median and the slowest.
    template <class Step>
    static void printSteps(const char* what, Step step)
    {
        QList<qint64> steps;
        QElapsedTimer timer;
        for (int number = 0; number < 200; ++number) {
            timer.start();
            step(number);
            steps.append(timer.nsecsElapsed());
        }
        std::sort(steps.begin(), steps.end());
        qInfo("%s: median %.2f ms, slowest %.2f ms", what, double(steps.at(steps.size() / 2)) / 1e6,
              double(steps.last()) / 1e6);
    }

    std::unique_ptr<PossibleCustomersScreen> page()
    {
        auto screen = std::make_unique<PossibleCustomersScreen>(
            PageContext{m_world->crm(), m_world->hub, m_world->tenant, m_world->store});
        screen->resize(1280, 860);
        screen->show();
        // Laid out (the layout requests are posted events) and painted once.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        screen->grab();
        return screen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_world = std::make_unique<ShellWorld>();
        m_world->signIn();
        test::await(m_world->hub.rebuild(ClientData::of(m_world->crm())));
        m_world->hub.setProspects(manyProspects());
        page(); // fonts, icons and styles are loaded once, as in the running application
    }

    void opensAtOnce()
    {
        int rows = 0;
        qsizetype cards = 0;
        const double fastest = test::fastestOf([this] { return page(); },
                                               [&](const PossibleCustomersScreen& screen) {
                                                   rows = screen.model()->rowCount();
                                                   cards = screen.grid()->cards().size();
                                               });
        QCOMPARE(rows, 10'000);
        qInfo("page over 10,000 prospects built, laid out and painted in %.1f ms (%lld cards built)", fastest,
              qlonglong(cards));
    }

    void searchesAsTyped()
    {
        const auto screen = page();
        QElapsedTimer timer;
        timer.start();
        const QString text = u"civic"_s;
        for (qsizetype length = 1; length <= text.size(); ++length)
            screen->searchField()->setText(text.left(length));
        qInfo("five search keystrokes in %lld ms", timer.elapsed());
    }

    void selectsAll()
    {
        const auto screen = page();
        QElapsedTimer timer;
        timer.start();
        screen->findChild<QPushButton*>(u"prospects-select-all"_s)->click();
        screen->grab();
        qInfo("select all of 10,000 in %lld ms", timer.elapsed());
    }

    // The grid scrolled by dragging the scroll bar top to bottom in 200 jumps, each far past the cards
    // placed before it, and by the wheel; each step paints the page as it then stands.
    void scrolls()
    {
        const auto screen = page();
        QCoreApplication::processEvents(); // the owner looks at the page before scrolling
        QScrollBar* bar = screen->grid()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        const auto jump = [&](int number) { bar->setValue(bar->maximum() * (number + 1) / 200); };
        // A wheel's worth at a time, as the owner scrolls.
        const auto wheel = [&](int) { bar->setValue(bar->value() + 120); };
        printSteps("scroll-bar jumps", [&](int number) {
            jump(number);
            frame(*screen);
        });
        bar->setValue(0);
        printSteps("wheel steps", [&](int number) {
            wheel(number);
            frame(*screen);
        });
        // The same steps without painting: what placing and filling the cards costs.
        bar->setValue(0);
        printSteps("scroll-bar jumps, cards placed only", jump);
        bar->setValue(0);
        printSteps("wheel steps, cards placed only", wheel);
    }
};

QUORVANE_TEST_MAIN(ProspectsGridBenchmark)
#include "bench_prospectsgrid.moc"
