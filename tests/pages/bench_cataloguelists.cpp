/*
 * Times the building, layout, painting and scrolling of catalogue lists that hold 10,000 rows.
 * initTestCase fills two separate sources once: the tenant's stored catalogue, which the approved
 * panel and the products page read, and m_groups, which the server item measurements flatten back
 * into one list. The timed work mostly goes through fastest(), and settle() makes a widget lay
 * itself out and paint inside the timed span. The times are printed, while the checks cover the
 * setup and the grouping.
 */
#include "core/workspace/Store.h"
#include "pages/PageContext.h"
#include "pages/catalogue/ApprovedListModel.h"
#include "pages/catalogue/ProductsView.h"
#include "pages/products/ProductsRules.h"
#include "pages/products/ProductsScreen.h"
#include "pages/products/ServerItemsModel.h"
#include "pages/products/ServerRowDelegate.h"
#include "support/TestMain.h"

#include "CatalogueFixture.h"
#include "account/ClientWorld.h"
#include "account/Refresher.h"
#include "hub/LiveHub.h"
#include "platform/MemoryKeychain.h"
#include "platform/Settings.h"
#include "support/FakeSoundPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>

#include <limits>

using namespace quorvane;
using namespace Qt::StringLiterals;

// The three catalogue lists with 10,000 rows each: the approved list of the panel, and the server
// items by category and the items added here on the Products & Services page.
class CatalogueListsBenchmark : public QObject {
    Q_OBJECT

    std::unique_ptr<test::CatalogueFixture> m_store;
    test::ClientWorld m_world;
    test::Client m_crm;
    // The hub is built on the settings, sound and keychain, so it is declared after them and
    // destroyed before them.
    std::unique_ptr<Settings> m_settings;
    test::FakeSoundPlayer m_sound;
    MemoryKeychain m_keychain;
    std::unique_ptr<LiveHub> m_hub;
    std::unique_ptr<Store> m_local;
    QList<CatalogGroup> m_groups;

    static void settle(QWidget& widget)
    {
        widget.show();
        // Layout requests are posted events, and handling them can post more, so the queue is sent
        // twice before grab() forces a paint into an image.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        widget.grab();
    }

    // Returns the shortest of five runs in whole milliseconds, which leaves out runs slowed by
    // other work. Widgets local to the build callable are destroyed before it returns, so their
    // destruction counts in the time.
    template <typename Build>
    static qint64 fastest(Build build)
    {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            build();
            best = std::min(best, timer.elapsed());
        }
        return best;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The stored list is passed empty so that the default entry is not added and the catalogue
        // holds exactly the 10,000 entries appended next.
        m_store = std::make_unique<test::CatalogueFixture>(u"CAD"_s, QStringList{});
        // Entries vary by index: details go to multiples of 3 and a link to multiples of 5. Entry
        // 0 has both, entry 3 details alone, entry 5 a link alone and entry 1 neither.
        QVERIFY(m_store->tenant.update([](TenantWorkspace& workspace) {
            for (int i = 0; i < 10000; ++i)
                workspace.catalogue.append(
                    CatalogueEntry(u"Service %1"_s.arg(i), i % 3 ? QString() : u"Details"_s, 1000 + i, u"Service"_s,
                                   u"CAD"_s, i % 5 ? std::nullopt : std::optional(u"https://shop.example/p"_s)));
        }));
        QList<ShopCatalogItem> items;
        for (int i = 0; i < 10000; ++i) {
            ShopCatalogItem item;
            item.id = QString::number(i);
            // Names run against the ids, so item 0 is "Item 9999" and the input does not arrive in
            // name order.
            item.name = u"Item %1"_s.arg(9999 - i);
            // The remainder by 12 gives the twelve categories that serverGroupsOpen expects.
            item.category = u"category_%1"_s.arg(i % 12);
            item.price_minor = Loose(QString::number(i * 100));
            item.customers = Loose(QString::number(i % 7));
            items.append(item);
        }
        m_groups = products::groups(items);
        m_crm = m_world.client();
        m_settings = Settings::atPath(m_store->folder.path(u"hub.ini"_s));
        m_hub = std::make_unique<LiveHub>(*m_settings, m_sound, m_keychain);
        m_local = std::make_unique<Store>(QStringList{});
    }

    void approvedPanelOpens()
    {
        const qint64 ms = fastest([&] {
            ProductsView view(*m_crm, m_store->tenant);
            view.resize(900, 800);
            settle(view);
        });
        qInfo("approved-catalogue panel with 10000 entries built, laid out and painted in %lld ms", ms);
    }

    void serverGroupsOpen()
    {
        // Flattening the groups happens before the timer, so the figure covers the grouping alone,
        // over items that already stand in group order.
        QList<ShopCatalogItem> all;
        for (const CatalogGroup& group : std::as_const(m_groups))
            all.append(group.items);
        QList<CatalogGroup> grouped;
        const qint64 sorting = fastest([&] { grouped = products::groups(all); });
        QCOMPARE(grouped.size(), 12);
        qInfo("10000 server items grouped and sorted in %lld ms", sorting);
    }

    void serverListOpens()
    {
        QList<ShopCatalogItem> all;
        for (const CatalogGroup& group : std::as_const(m_groups))
            all.append(group.items);
        QCOMPARE(m_crm->refresher().snapshot().liveCatalog.size(),
                 0); // the page's server list is measured through its model here
        const qint64 ms = fastest([&] {
            // The model and delegate are declared before the view that uses them, so the view is
            // destroyed first.
            ServerItemsModel model;
            QList<ShopCatalogItem> shown;
            // Filtering and grouping run inside the timed callable, so the figure covers the way
            // from the raw items to painted rows.
            for (const CatalogGroup& group : products::groups(products::live(all, products::Kind::all, {})))
                shown.append(group.items);
            model.setItems(shown);
            ServerRowDelegate delegate(model, ServerRowDelegate::Look::page, {});
            QListView list;
            list.setModel(&model);
            list.setItemDelegate(&delegate);
            list.resize(1100, 800);
            settle(list);
        });
        qInfo("server list of 10000 items filtered, grouped, laid out and painted in %lld ms", ms);
    }

    void productsPageOpens()
    {
        const qint64 ms = fastest([&] {
            ProductsScreen page({*m_crm, *m_hub, m_store->tenant, *m_local});
            page.resize(1280, 860);
            settle(page);
        });
        qInfo("Products & Services page with 10000 added entries built, laid out and painted in %lld ms", ms);
    }

    void addedListScrolls()
    {
        ProductsScreen page({*m_crm, *m_hub, m_store->tenant, *m_local});
        page.resize(1280, 860);
        settle(page);
        QScrollBar* bar = page.findChild<QScrollArea*>()->verticalScrollBar();
        QElapsedTimer timer;
        timer.start();
        int frames = 0;
        // The added 1 keeps the step above zero for a short range and holds the loop to at most 60
        // frames: a maximum of 6000 gives steps of 101 and 60 frames, the last at 5959.
        for (int value = 0; value < bar->maximum(); value += bar->maximum() / 60 + 1, ++frames) {
            bar->setValue(value);
            page.grab();
        }
        // With nothing to scroll the loop does not run and frames stays 0, so the divisor is held
        // at 1 or more.
        qInfo("%d scroll steps over 10000 added entries painted, %.2f ms a frame", frames,
              double(timer.elapsed()) / std::max(1, frames));
    }
};

QUORVANE_TEST_MAIN(CatalogueListsBenchmark)
#include "bench_cataloguelists.moc"
