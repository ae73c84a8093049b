#include "support/Fastest.h"
#include "support/TestMain.h"
#include "testwindow/ConnectedCRMView.h"
#include "testwindow/RecordsListModel.h"

#include "account/MockAccount.h"
#include "account/Refresher.h"
#include "core/workspace/Store.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace quorvane;

// The records page over a website session at scale 10,000: 10,000 shop customers and 5,000 website
// leads filtered and listed each time the page is built. Figures are printed, not asserted.
class RecordsListBenchmark : public QObject {
    Q_OBJECT

    std::unique_ptr<test::MockAccount> m_mock;
    std::unique_ptr<Store> m_store;

    // The page as the window holds it: in a scroll area that scrolls it, rows and all.
    std::unique_ptr<QScrollArea> page()
    {
        auto area = std::make_unique<QScrollArea>();
        area->setWidgetResizable(true);
        area->setWidget(new ConnectedCRMView(m_mock->crm(), *m_store, false));
        area->resize(1280, 860);
        area->show();
        // Laid out (the layout requests are posted events) and painted once.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        area->viewport()->grab();
        return area;
    }
    static ConnectedCRMView& view(const QScrollArea& area) { return *static_cast<ConnectedCRMView*>(area.widget()); }

    static QString ms(qint64 nanoseconds) { return QString::number(double(nanoseconds) / 1e6, 'f', 2); }

private Q_SLOTS:
    void initTestCase()
    {
        m_mock = std::make_unique<test::MockAccount>(mock::MockServer::Options{10000, {}, 200});
        m_mock->restored(m_mock->websiteToken());
        QCOMPARE(m_mock->crm().refresher().snapshot().shopCustomers.size(), 10000);
        QCOMPARE(m_mock->crm().refresher().snapshot().customers.size(), 5000);
        m_store = std::make_unique<Store>(QStringList{});
        page(); // fonts, icons and styles are loaded once, as in the running application
    }

    void opensAtOnce()
    {
        int rows = 0;
        const double fastest = test::fastestOf([this] { return page(); },
                                               [&](const QScrollArea& area) { rows = view(area).model()->rowCount(); });
        QCOMPARE(rows, 15002);
        qInfo("page over %d rows built, laid out and painted in %.2f ms", rows, fastest);
    }

    // Each filter change runs both filters over the whole lists and lays the list out again.
    void filtersOnChange()
    {
        const auto area = page();
        ConnectedCRMView& records = view(*area);
        QElapsedTimer timer;
        for (const QString& segment :
             {QStringLiteral("Shop customers"), QStringLiteral("All"), QStringLiteral("Website leads")}) {
            timer.start();
            m_store->setFilter(segment);
            QCoreApplication::sendPostedEvents();
            area->viewport()->grab();
            qInfo("segment \"%s\": %d rows in %s ms", qPrintable(segment), records.model()->rowCount(),
                  qPrintable(ms(timer.nsecsElapsed())));
        }
        m_store->setFilter(QStringLiteral("All"));
        auto* window = records.findChild<QComboBox*>(QStringLiteral("records-window"));
        timer.start();
        window->setCurrentIndex(window->findData(QStringLiteral("next30")));
        QCoreApplication::sendPostedEvents();
        area->viewport()->grab();
        qInfo("window \"next30\": %d rows in %s ms", records.model()->rowCount(), qPrintable(ms(timer.nsecsElapsed())));
        window->setCurrentIndex(window->findData(QStringLiteral("all")));

        // A search reaches the filters once, after the quiet time; then both lists are searched whole.
        auto* search = records.findChild<QLineEdit*>(QStringLiteral("records-search"));
        search->setText(QStringLiteral("mar"));
        QTRY_COMPARE(records.debounced(), QStringLiteral("mar"));
        timer.start();
        const qsizetype found = records.rows().size() + records.shops().size();
        qInfo("search \"mar\" over both lists: %lld found in %s ms", qlonglong(found),
              qPrintable(ms(timer.nsecsElapsed())));
    }

    // The page scrolled top to bottom, each step painting the part of the page then in view.
    void scrolls()
    {
        const auto area = page();
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        test::printScrollSteps(*area, *area->widget(), area->viewport()->size());
    }
};

QUORVANE_TEST_MAIN(RecordsListBenchmark)
#include "bench_recordslist.moc"
