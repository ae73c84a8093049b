#include "support/Fastest.h"
#include "support/TestMain.h"
#include "testwindow/ConnectedCRMView.h"
#include "testwindow/RecordsListModel.h"

#include "account/MockAccount.h"
#include "core/workspace/Store.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>

using namespace quorvane;

// The records page over a website session at scale 10,000: 10,000 shop customers and 5,000 website
// leads filtered and listed each time the page is built. Figures are printed, not asserted.
class RecordsListBenchmark : public QObject {
    Q_OBJECT

    std::unique_ptr<test::MockAccount> m_mock;
    std::unique_ptr<Store> m_store;

    std::unique_ptr<ConnectedCRMView> page()
    {
        auto view = std::make_unique<ConnectedCRMView>(m_mock->crm(), *m_store, false);
        view->resize(1280, 860);
        view->show();
        // Laid out (the layout requests are posted events) and painted once.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        view->grab();
        return view;
    }

    static QString ms(qint64 nanoseconds) { return QString::number(double(nanoseconds) / 1e6, 'f', 2); }

private Q_SLOTS:
    void initTestCase()
    {
        m_mock = std::make_unique<test::MockAccount>(mock::MockServer::Options{10000, {}, 200});
        m_mock->restored(m_mock->websiteToken());
        QCOMPARE(m_mock->crm().snapshot().shopCustomers.size(), 10000);
        QCOMPARE(m_mock->crm().snapshot().customers.size(), 5000);
        m_store = std::make_unique<Store>(QStringList{});
        page(); // fonts, icons and styles are loaded once, as in the running application
    }

    void opensAtOnce()
    {
        int rows = 0;
        const double fastest = test::fastestOf([this] { return page(); },
                                               [&](const ConnectedCRMView& view) { rows = view.model()->rowCount(); });
        QCOMPARE(rows, 15002);
        qInfo("page over %d rows built, laid out and painted in %.2f ms", rows, fastest);
    }

    // Each filter change runs both filters over the whole lists and lays the list out again.
    void filtersOnChange()
    {
        const auto view = page();
        QElapsedTimer timer;
        for (const QString& segment :
             {QStringLiteral("Shop customers"), QStringLiteral("All"), QStringLiteral("Website leads")}) {
            timer.start();
            m_store->setFilter(segment);
            QCoreApplication::sendPostedEvents();
            view->grab();
            qInfo("segment \"%s\": %d rows in %s ms", qPrintable(segment), view->model()->rowCount(),
                  qPrintable(ms(timer.nsecsElapsed())));
        }
        m_store->setFilter(QStringLiteral("All"));
        auto* window = view->findChild<QComboBox*>(QStringLiteral("records-window"));
        timer.start();
        window->setCurrentIndex(window->findData(QStringLiteral("next30")));
        QCoreApplication::sendPostedEvents();
        view->grab();
        qInfo("window \"next30\": %d rows in %s ms", view->model()->rowCount(), qPrintable(ms(timer.nsecsElapsed())));
        window->setCurrentIndex(window->findData(QStringLiteral("all")));

        // A search reaches the filters once, after the quiet time; then both lists are searched whole.
        auto* search = view->findChild<QLineEdit*>(QStringLiteral("records-search"));
        search->setText(QStringLiteral("mar"));
        QTRY_COMPARE(view->debounced(), QStringLiteral("mar"));
        timer.start();
        const qsizetype found = view->rows().size() + view->shops().size();
        qInfo("search \"mar\" over both lists: %lld found in %s ms", qlonglong(found),
              qPrintable(ms(timer.nsecsElapsed())));
    }

    // The list scrolled top to bottom in 100 steps, each painting the list as it then stands.
    void scrolls()
    {
        const auto view = page();
        QScrollBar* bar = view->list()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QList<qint64> steps;
        QElapsedTimer timer;
        for (int step = 0; step <= 100; ++step) {
            timer.start();
            bar->setValue(bar->maximum() * step / 100);
            view->list()->viewport()->grab();
            steps.append(timer.nsecsElapsed());
        }
        std::sort(steps.begin(), steps.end());
        qInfo("scroll steps: median %s ms, slowest %s ms", qPrintable(ms(steps.at(steps.size() / 2))),
              qPrintable(ms(steps.last())));
    }
};

QUORVANE_TEST_MAIN(RecordsListBenchmark)
#include "bench_recordslist.moc"
