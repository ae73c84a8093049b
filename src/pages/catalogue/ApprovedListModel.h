#pragma once

#include "core/tenant/CatalogueEntry.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>

namespace quorvane {

// The approved entries a catalogue view lists, in the order given, each knowing whether the server
// catalogue holds an item of the same normalised name.
class ApprovedListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ApprovedListModel(QObject* parent = nullptr);

    void setEntries(const QList<CatalogueEntry>& entries);
    // The normalised names of the server's items (every item, whatever any filter shows).
    void setServerNames(const QSet<QString>& names);

    const CatalogueEntry& entry(int row) const { return m_entries.at(row); }
    bool alsoOnServer(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<CatalogueEntry> m_entries;
    QList<QString> m_normalized;
    QSet<QString> m_serverNames;
};

} // namespace quorvane
