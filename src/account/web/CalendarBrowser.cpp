/*
 * Builds a calendar page on a persistent profile of its own and opens it at once: either the
 * account website's calendar or, when the launch mode keeps live pages off, a fixed placeholder
 * text. CalendarPage supplies the rule for the addresses the page may go to.
 */
#include "account/web/CalendarBrowser.h"

#include "account/web/AccountWebsite.h"
#include "account/web/GuardedPage.h"

#include <QWebEngineProfile>

namespace quorvane {

namespace {

class CalendarPage final : public GuardedPage {
public:
    using GuardedPage::GuardedPage;

protected:
    // A request for a new window meets the same rule when it is loaded, and no window ever opens.
    bool allows(const QUrl& address) const override { return AccountWebsite::calendarAllows(address); }
};

} // namespace

const QString CalendarBrowser::storeIdentifier = QStringLiteral("70FE090C-9BE4-4FDB-A1A7-C77933562F92");

const QString CalendarBrowser::placeholder = QStringLiteral(
    "<html><body style='background:#111;color:#999;font:14px -apple-system'>Live calendar is not loaded "
    "during automated QA.</body></html>");

CalendarBrowser::CalendarBrowser(const LaunchMode& mode, QObject* parent)
    : QObject(parent)
    , m_mode(mode)
    , m_profile(GuardedPage::persistentProfile(storeIdentifier))
    , m_page(std::make_unique<CalendarPage>(m_profile.get()))
{
    open();
}

// Defined here, where the page and profile types are complete, as the unique pointers need to
// delete them.
CalendarBrowser::~CalendarBrowser() = default;

QWebEnginePage* CalendarBrowser::webView() const { return m_page.get(); }

void CalendarBrowser::open()
{
    if (m_mode.livePagesOff()) {
        m_page->showText(placeholder);
        return;
    }
    m_page->open(AccountWebsite::calendarPage());
}

} // namespace quorvane
