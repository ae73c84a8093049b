#pragma once

#include "platform/LaunchMode.h"

#include <QObject>

#include <memory>

class QWebEnginePage;
class QWebEngineProfile;

namespace quorvane {

class GuardedPage;

// One embedded page showing the account website's own calendar, signed in through a website data
// store of its own, that goes nowhere but the secure pages of the account website.
class CalendarBrowser final : public QObject {
    Q_OBJECT
public:
    static const QString storeIdentifier;
    static const QString placeholder;

    // Makes the page and opens it. Self-test modes that keep live pages off get a placeholder instead
    // of the live page, so they never reach the network.
    explicit CalendarBrowser(const LaunchMode& mode, QObject* parent = nullptr);
    ~CalendarBrowser() override;

    QWebEnginePage* webView() const;
    // Loads the page for the launch mode again.
    void open();

private:
    LaunchMode m_mode;
    // Declared before the page so that the page goes first: a profile must outlive its pages.
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<GuardedPage> m_page;
};

} // namespace quorvane
