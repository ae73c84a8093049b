/*
 * Holds the published state of an update check: each setter hands its field, the new value and the
 * matching signal to publish(), while the endpoint is set once, at construction.
 */
#include "shell/Updates.h"

#include "platform/Publish.h"

namespace quorvane {

Updates::Updates(QUrl endpoint, QObject* parent)
    : QObject(parent)
    , m_endpoint(std::move(endpoint))
{
}

void Updates::setStatus(const QString& status) { publish(this, m_status, status, &Updates::statusChanged); }

void Updates::setManifest(const std::optional<Manifest>& manifest)
{
    publish(this, m_manifest, manifest, &Updates::manifestChanged);
}

void Updates::setProgress(std::optional<double> progress)
{
    publish(this, m_progress, progress, &Updates::progressChanged);
}

void Updates::setVerifiedURL(const std::optional<QUrl>& url)
{
    publish(this, m_verifiedURL, url, &Updates::verifiedURLChanged);
}

} // namespace quorvane
