#pragma once

#include "account/CatalogueFetcher.h"
#include "core/tenant/CatalogueEntry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace quorvane {

class TenantStore;

// What the website import sheet shows and does: one page read at a time, its explicit prices under
// review, and approval of the ticked ones into the account's catalogue. The prices are extracted on a
// worker thread while the sheet stays in its reading state. A read's result is applied only while it is
// the latest read, was not cancelled, and the account that started it is still the one signed in.
class WebsiteImportController final : public QObject {
    Q_OBJECT

public:
    using FetcherFactory = std::function<std::unique_ptr<CatalogueFetcher>()>;

    // `reviewing` starts the sheet on a list already read, every entry ticked.
    WebsiteImportController(TenantStore& tenant, QList<CatalogueEntry> reviewing, FetcherFactory makeFetcher,
                            QObject* parent = nullptr);
    ~WebsiteImportController() override;

    const QString& address() const { return m_address; }
    void setAddress(const QString& address);
    const QString& currency() const { return m_currency; }
    void setCurrency(const QString& currency);
    const QList<CatalogueEntry>& candidates() const { return m_candidates; }
    bool isSelected(const Uuid& id) const { return m_selected.contains(id); }
    void setSelected(const Uuid& id, bool selected);
    bool busy() const { return m_busy; }
    const QString& issue() const { return m_issue; }
    bool scanned() const { return m_scanned; }

    // The sheet came on screen: the bare "$" stands for the account's own currency.
    void shown();
    // Checks the typed address and starts reading the page.
    void scan();
    void selectAll();
    void clearSelection();
    // True when the ticked entries were approved and the sheet may close.
    bool approve();
    // Stops the read, if one runs, and drops whatever it would still bring; the sheet is closing.
    void cancel();

    bool canScan() const { return !m_busy && !m_address.isEmpty(); }
    QString scanTitle() const;
    bool canPickCurrency() const { return !m_busy && m_candidates.isEmpty(); }
    bool showsNothingFound() const { return m_scanned && m_candidates.isEmpty() && !m_busy && m_issue.isEmpty(); }
    QString selectedCaption() const;
    QString approveTitle() const;
    bool canApprove() const { return !m_busy && !m_selected.isEmpty(); }
    // A stored entry already has this entry's normalised name, so approval will skip it.
    bool alreadyInCatalogue(const CatalogueEntry& entry) const;

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> read(QPointer<WebsiteImportController> self, std::unique_ptr<CatalogueFetcher> fetcher,
                              QUrl url, QString identity, quint64 generation);
    // The read numbered `generation`, begun for `identity`, may still change the sheet.
    bool owns(quint64 generation, const QString& identity) const;
    void setIssue(const QString& issue);

    TenantStore& m_tenant;
    FetcherFactory m_makeFetcher;
    QString m_address;
    QString m_currency = QStringLiteral("CAD");
    QList<CatalogueEntry> m_candidates;
    QSet<Uuid> m_selected;
    bool m_busy = false;
    QString m_issue;
    bool m_scanned = false;
    quint64 m_generation = 0; // of the latest read; an older one changes nothing
    bool m_cancelled = false; // the latest read was cancelled
    QPointer<CatalogueFetcher> m_fetcher;
};

} // namespace quorvane
