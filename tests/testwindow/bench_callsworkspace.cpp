#include "core/workspace/Store.h"
#include "support/FakeAudioPlayer.h"
#include "support/FakeCallsService.h"
#include "support/Fastest.h"
#include "support/TestMain.h"
#include "testwindow/CallsModel.h"
#include "testwindow/CallsTableModel.h"
#include "testwindow/CallsWorkspaceView.h"

#include "account/MockAccount.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

constexpr int callCount = 10000;

QString uuid(int n) { return u"6f9619ff-8b86-4011-b42d-%1"_s.arg(n, 12, 10, QLatin1Char('0')); }

} // namespace

// The calls page over 10,000 loaded calls, two thirds incoming, each linked to one of 2,000 customers.
class CallsWorkspaceBenchmark : public QObject {
    Q_OBJECT

    std::unique_ptr<test::MockAccount> m_mock;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<CallsModel> m_model;
    QList<CRMCall> m_calls;
    QList<CRMCustomer> m_customers;

    // A page whose load has just brought every call, laid out and painted once, in a scroll area as
    // the window shows it.
    std::unique_ptr<QScrollArea> page()
    {
        auto server = std::make_shared<test::FakeCallsService>();
        auto area = std::make_unique<QScrollArea>();
        area->setWidgetResizable(true);
        area->setWidget(new CallsWorkspaceView(m_mock->crm(), *m_store, *m_model, server));
        area->resize(1280, 900);
        area->show();
        server->answer(u"calls"_s, m_calls);
        server->answer(u"customers"_s, m_customers);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        area->grab();
        return area;
    }
    static CallsWorkspaceView* view(const QScrollArea& area) { return static_cast<CallsWorkspaceView*>(area.widget()); }

private Q_SLOTS:
    void initTestCase()
    {
        m_mock = std::make_unique<test::MockAccount>();
        m_mock->restored(m_mock->nativeToken());
        m_store = std::make_unique<Store>(QStringList{});
        m_model = std::make_unique<CallsModel>([] { return std::make_unique<test::FakeAudioPlayer>(); });
        for (int i = 0; i < 2000; ++i) {
            CRMCustomer customer;
            customer.id = uuid(100000 + i);
            customer.name = u"Customer %1"_s.arg(i);
            customer.phone = u"+1 555 010 %1"_s.arg(i, 4, 10, QLatin1Char('0'));
            m_customers.append(customer);
        }
        for (int i = 0; i < callCount; ++i) {
            CRMCall call;
            call.id = uuid(i);
            call.source = i % 3 == 2 ? u"crm_outbound"_s : u"tevo_inbound"_s;
            call.status = u"completed"_s;
            call.customer_id = uuid(100000 + i % 2000);
            call.created_at =
                u"2026-12-%1T15:%2:00Z"_s.arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
            call.duration_seconds = Loose(QString::number(i % 600));
            m_calls.append(call);
        }
        page(); // fonts, icons and styles are loaded once, as in the running application
    }

    void opensAtOnce()
    {
        int rows = 0;
        const double fastest = test::fastestOf([this] { return page(); },
                                               [&](const QScrollArea& area) { rows = view(area)->rows()->rowCount(); });
        qInfo("page with %d of %d calls loaded, laid out and painted in %.1f ms", rows, callCount, fastest);
        QVERIFY(rows > callCount / 2);
    }

    // A scroll from top to bottom in 200 jumps, each showing rows not drawn before; the figures are
    // printed, not asserted.
    void scrollsWithinAFrame()
    {
        const auto area = page();
        QScrollBar* bar = area->verticalScrollBar();
        QVERIFY(bar->maximum() > 100000);
        test::printScrollSteps(*area, *view(*area)->table()->viewport(), area->size());
    }
};

QUORVANE_TEST_MAIN(CallsWorkspaceBenchmark)
#include "bench_callsworkspace.moc"
