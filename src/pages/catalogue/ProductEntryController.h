#pragma once

#include <QObject>
#include <QString>

namespace quorvane {

class TenantStore;

// What the manual catalogue entry sheet holds and does: one item typed by hand, added already
// approved through the account store, which skips a name already in the catalogue.
class ProductEntryController final : public QObject {
    Q_OBJECT

public:
    explicit ProductEntryController(TenantStore& tenant, QObject* parent = nullptr);

    // As typed; the name is trimmed when added, the rest is kept exactly.
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& price() const { return m_price; }
    void setPrice(const QString& price) { m_price = price; }
    const QString& category() const { return m_category; }
    void setCategory(const QString& category) { m_category = category; }
    const QString& description() const { return m_description; }
    void setDescription(const QString& description) { m_description = description; }
    const QString& currency() const { return m_currency; }
    void setCurrency(const QString& currency) { m_currency = currency; }
    const QString& issue() const { return m_issue; }

    // The sheet came on screen: the account's own currency is preselected.
    void shown();
    // True when the item was added (or skipped as a duplicate) and the sheet may close; otherwise the
    // issue says why and everything typed stays.
    bool add();

Q_SIGNALS:
    void issueChanged(const QString& issue);

private:
    void setIssue(const QString& issue);

    TenantStore& m_tenant;
    QString m_name;
    QString m_price;
    QString m_category;
    QString m_description;
    QString m_currency = QStringLiteral("CAD");
    QString m_issue;
};

} // namespace quorvane
