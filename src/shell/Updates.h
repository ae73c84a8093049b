#pragma once

#include "shell/Manifest.h"

#include <QObject>
#include <QUrl>

#include <optional>

namespace quorvane {

// The state of a software-update check. Nothing in this version fills it: there is no fetch and no
// download; it fixes the shape the update work will publish.
class Updates final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(std::optional<Manifest> manifest READ manifest WRITE setManifest NOTIFY manifestChanged)
    Q_PROPERTY(std::optional<double> progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(std::optional<QUrl> verifiedURL READ verifiedURL WRITE setVerifiedURL NOTIFY verifiedURLChanged)
public:
    explicit Updates(QUrl endpoint, QObject* parent = nullptr);

    QUrl endpoint() const { return m_endpoint; }

    QString status() const { return m_status; }
    void setStatus(const QString& status);
    std::optional<Manifest> manifest() const { return m_manifest; }
    void setManifest(const std::optional<Manifest>& manifest);
    std::optional<double> progress() const { return m_progress; }
    void setProgress(std::optional<double> progress);
    std::optional<QUrl> verifiedURL() const { return m_verifiedURL; }
    void setVerifiedURL(const std::optional<QUrl>& url);

Q_SIGNALS:
    void statusChanged();
    void manifestChanged();
    void progressChanged();
    void verifiedURLChanged();

private:
    QUrl m_endpoint;
    QString m_status;
    std::optional<Manifest> m_manifest;
    std::optional<double> m_progress;
    std::optional<QUrl> m_verifiedURL;
};

} // namespace quorvane
