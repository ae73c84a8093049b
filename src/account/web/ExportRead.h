#pragma once

#include "account/web/ExportLead.h"
#include "core/Instant.h"
#include "core/workspace/Connection.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

namespace quorvane {

class Store;
struct Workspace;

// One read of a provider page's records export, from the moment it starts to the note it leaves.
// The connection and the page address are the ones taken when the read started; the page's answer
// arrives later, when the owner may have browsed elsewhere.
class ExportRead {
public:
    static const QString returnToProvider;
    static const QString noExport;

    ExportRead(Connection connection, QUrl page);

    // Whether the page shown at the start belongs to the connection; a read starts only then.
    bool startsOnProvider() const;

    // Takes the page's answer and imports it into the store: the note to show.
    QString finish(Store& store, const QUrl& pageNow, const QVariant& answer) const;

    // The import itself, on the store's copy of the workspace, in record order: an existing lead of the
    // same source record only has its empty e-mail and phone filled; any other record becomes a new
    // lead through the workspace's add rule. Then the connection is marked verified. Throws RuleError;
    // the store then keeps the workspace as it was.
    static void apply(Workspace& workspace, const Uuid& connection, const QList<ExportLead>& records,
                      const QString& origin, Instant now);

private:
    Connection m_connection;
    QUrl m_page;
};

} // namespace quorvane
