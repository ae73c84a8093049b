/*
 * Walks the test workspace through sign-in, preferences, catalogue, every page and settings tab,
 * and sign-out, checking each stage and saving pictures. run() guards the start and turns
 * exceptions into a failure line, while script() calls the step groups in order: accounts first,
 * then the tenant's data, then the renders, which show the data the earlier steps left. The groups
 * share the stores and one result, so moving one changes what the next finds. captureSheet()
 * stands apart: it shows a given widget in a window of its own and is used by the calls run too.
 */
#include "selftest/PhaseOneSmoke.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/CRMError.h"
#include "account/Refresher.h"
#include "core/AtomicFile.h"
#include "core/Error.h"
#include "core/tenant/TenantStore.h"
#include "core/tenant/WebsiteCatalogue.h"
#include "core/workspace/Navigation.h"
#include "core/workspace/Store.h"
#include "kit/Colors.h"
#include "pages/catalogue/ProductEntrySheet.h"
#include "pages/catalogue/WebsiteImportSheet.h"
#include "pages/settings/PreferenceRules.h"
#include "platform/MockLogin.h"
#include "platform/ResourceLocator.h"
#include "platform/WindowCapture.h"
#include "selftest/LaunchArguments.h"
#include "selftest/NeverSent.h"
#include "selftest/ResultFile.h"
#include "selftest/RunSteps.h"
#include "selftest/Smoke.h"

#include <QDialog>
#include <QDir>
#include <QVBoxLayout>
#include <QWidget>

namespace quorvane {

namespace {

using std::chrono::milliseconds;

const QString closingNote = QStringLiteral(
    "No real accounts, calls, texts, LLM APIs or production writes used. Screens "
    "are app-view renders, not mouse-driven UI automation.");

// Three headed prices; the first has the name of the manual entry once normalised.
const QString samplePage = QStringLiteral(
    "<h2>SAMPLE Oil-change</h2><p>CAD 99</p><h2>SAMPLE Brake check</h2><p>CAD 35</p>"
    "<h2>SAMPLE Tire rotation</h2><p>CAD 25</p>");

// How many pages of the page table have their row ("nav-<page>") shown in the window's sidebar.
qsizetype sidebarRows()
{
    // Without a shown window the count is 0, so the caller's check fails instead of a null pointer
    // being followed.
    QWidget* window = WindowCapture::firstVisibleWindow();
    if (!window)
        return 0;
    qsizetype shown = 0;
    for (const NavigationPage& page : navigation) {
        const QWidget* row = window->findChild<QWidget*>(QStringLiteral("nav-") + page.name.toString());
        // A row that exists but is hidden does not count, nor does a page whose row is missing.
        if (row && row->isVisible())
            ++shown;
    }
    return shown;
}

// A sheet at the size it opens with, centred on the canvas as when it is presented, and drawn inside
// the capture's window rather than as a window of its own.
std::unique_ptr<QWidget> presented(std::unique_ptr<QDialog> sheet)
{
    auto frame = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(frame.get());
    sheet->setWindowFlags(Qt::Widget);
    // The layout gives the sheet to the frame as its child, so releasing the pointer here leaks
    // nothing: the frame destroys it.
    layout->addWidget(sheet.release(), 0, Qt::AlignCenter);
    return frame;
}

// The sign-ins against the mock server and the refused call.
QCoro::Task<> accountSteps(CRM& crm, ResultFile& result, QString base)
{
    // Comes first, before the address is stored or the login used, so a remote address gets
    // neither.
    if (!isLocalMock(base))
        throw RuleError::invalid(QStringLiteral("Only localhost QA is allowed"));
    crm.setBaseURL(base + QStringLiteral("/not-deployed"));
    crm.session().setEmail(MockLogin::email());
    co_await crm.session().signIn(MockLogin::password());
    result.check(crm.session().phase() == CRMPhase::notDeployed,
                 QStringLiteral("missing client API produces honest not-deployed sign-in state"));

    // Back to the plain base for the sign-in that must succeed. The e-mail set above is not set
    // again.
    crm.setBaseURL(base);
    co_await crm.session().signIn(MockLogin::password());
    // Leaves time for the customers and bookings to arrive before the snapshot is read.
    co_await pause(milliseconds(200));
    result.check(crm.session().phase() == CRMPhase::signedIn && !crm.refresher().snapshot().customers.isEmpty()
                     && !crm.refresher().snapshot().bookings.isEmpty(),
                 QStringLiteral("reused Keychain sign-in and scoped API client against local MOCK server"));

    // Without customers the refused-call step is left out and the script goes on with the next
    // group.
    if (crm.refresher().snapshot().customers.isEmpty())
        co_return;
    // The preference is switched on so that the refusal cannot be put down to it being off.
    crm.setClickToCall(true);
    const qsizetype logged = crm.requestLog().size();
    // Stays empty when the send returns normally, so a call that went through does not match the
    // expected sentence.
    QString refusal;
    try {
        co_await crm.send(QStringLiteral("POST"), QStringLiteral("/calls"));
    } catch (const std::exception& error) {
        refusal = sentenceOf(error);
    }
    // Refused before it was sent, so before it was logged.
    result.check(refusal == CRMError::disabled().description() && crm.requestLog().size() == logged
                     && neverSent(crm.requestLog(), Forbidden::callWrites),
                 QStringLiteral("outbound call remains blocked even if preference is on"));
    crm.setClickToCall(false);
}

// The preferences, the catalogue entries and their sheets, restart and isolation.
QCoro::Task<> tenantSteps(Store& store, TenantStore& tenant, ResultFile& result, QString folder)
{
    // Kept for the restart below, where a second store has to open the same tenant.
    const QString identity = tenant.identity();
    const bool saved = tenant.update([](TenantWorkspace& workspace) {
        workspace.preferences.name = QStringLiteral("SAMPLE Tevo");
        workspace.preferences.slotMinutes = 45;
    });
    result.check(saved, QStringLiteral("settings save"));

    // The price is in cents, so 8500 is CAD 85.00. It differs from the sample page's CAD 99 for
    // the same product, which lets the later check tell whose price was kept.
    const CatalogueEntry manual(QStringLiteral("SAMPLE Oil change"),
                                QStringLiteral("Synthetic fixture, not a shop offer."), 8500,
                                QStringLiteral("Maintenance"), QStringLiteral("CAD"), std::nullopt);
    result.check(tenant.approve({manual}), QStringLiteral("manual product save"));

    const QList<CatalogueEntry> extracted = WebsiteCatalogue::extract(
        samplePage, QStringLiteral("https://example.com/sample-prices"), QStringLiteral("CAD"));
    // Extraction only returns entries: three were found, while the catalogue still holds the
    // single manual one.
    result.check(extracted.size() == 3 && tenant.data().catalogue.size() == 1,
                 QStringLiteral("website extraction awaits explicit approval"));

    // Made without a parent, so the pointer is the sheet's sole owner until presented() passes it
    // to its frame.
    co_await PhaseOneSmoke::captureSheet(presented(std::make_unique<ProductEntrySheet>(tenant, nullptr)),
                                         QStringLiteral("manual-add-sheet"), folder);
    co_await PhaseOneSmoke::captureSheet(presented(std::make_unique<WebsiteImportSheet>(tenant, extracted, nullptr)),
                                         QStringLiteral("website-review-sheet-SAMPLE"), folder);

    // The third stays out, as if unticked in the review.
    const bool approved = tenant.approve(extracted.mid(0, 2));
    const QList<CatalogueEntry>& catalogue = tenant.data().catalogue;
    // One manual entry plus two approved ones gives 2, not 3, because the oil change counts as the
    // same product despite its hyphen. Its price stays 8500 instead of becoming 9900.
    result.check(approved && catalogue.size() == 2 && catalogue.first().item.cents == 8500,
                 QStringLiteral("selected import approved, unchecked item excluded, duplicate preserves price"));

    // A new store shares no memory with the running one, just the vault, so equal data must have
    // been written there and read back.
    TenantStore restarted;
    restarted.activate(identity, store.vault());
    result.check(restarted.data() == tenant.data(), QStringLiteral("encrypted restart persistence"));
    // The same store moves to an identity nothing was saved for. The catalogue must be empty and
    // the name the default again, without the "SAMPLE" put in front of it above.
    restarted.activate(QStringLiteral("client:SAMPLE-other-tenant"), store.vault());
    result.check(restarted.data().catalogue.isEmpty() && restarted.data().preferences.name == u"Tevo",
                 QStringLiteral("another tenant starts empty"));
}

// Every page and every settings tab, then the compact catalogue page.
QCoro::Task<> renderSteps(Store& store, TenantStore& tenant, ResultFile& result, QString folder)
{
    tenant.setNotice(QStringLiteral("SAMPLE QA · isolated fixtures only"));
    // Counts by index because the picture's name carries the page's place in the menu, starting at
    // 1.
    for (size_t at = 0; at < navigation.size(); ++at) {
        const QString name = navigation[at].name.toString();
        store.setPage(name);
        co_await Smoke::shot(Smoke::pageShotName(int(at + 1), name), folder, 980);
        // Asked after the picture, so a page that sent the user elsewhere while it was showing
        // would be noticed.
        result.check(store.page() == name, QStringLiteral("rendered menu: ") + name);
    }
    store.setPage(QStringLiteral("Settings"));
    for (const QString& tab : preferences::settingsTabs()) {
        tenant.setSettingsTab(tab);
        co_await Smoke::shot(QStringLiteral("settings-") + tab, folder, 980);
        result.check(tenant.settingsTab() == tab, QStringLiteral("rendered settings: ") + tab);
    }
    store.setPage(QStringLiteral("Products & Services"));
    // The other pictures here are 980 high; at 780 the same page has to fit a shorter window.
    co_await Smoke::shot(QStringLiteral("products-compact"), folder, 780);
}

QCoro::Task<> script(Store& store, CRM& crm, TenantStore& tenant, ResultFile& result)
{
    const QString folder = makeOutputFolder(QStringLiteral("qa-phase1"));
    bringToFront();
    co_await pause(milliseconds(700));
    result.check(store.workspace().demo && tenant.ready(), QStringLiteral("isolated SAMPLE workspace ready"));
    // The expected number is written out on both sides, so adding or removing a page in the table
    // means changing it here as well.
    result.check(navigation.size() == 9 && sidebarRows() == 9, QStringLiteral("page menu lists 9 screens"));

    // Without the flag the sign-in steps are skipped and the rest runs on the workspace as it was
    // launched.
    if (const std::optional<QString> base = arg(u"--phase1-mock-base"))
        co_await accountSteps(crm, result, *base);
    // Applies when the sign-in went through the website's interface; otherwise the step leaves no
    // line in the result.
    if (crm.session().websiteSession())
        result.check(crm.refresher().snapshot().companyName == u"MOCK Pellaton Auto"
                         && crm.refresher().snapshot().leadTotal == 2,
                     QStringLiteral("deployed website API fallback scoped leads and bookings"));

    // Comes after the sign-in, so the preferences and entries are saved under the identity then
    // active.
    co_await tenantSteps(store, tenant, result, folder);
    co_await renderSteps(store, tenant, result, folder);

    if (crm.session().phase() == CRMPhase::signedIn) {
        co_await crm.session().signOut();
        co_await pause(milliseconds(200));
    }
    // The steps above left two entries in the catalogue. Finding none after the sign-out shows
    // that the store moved to other data and did not carry them along.
    result.check(tenant.identity().startsWith(u"local:") && tenant.data().catalogue.isEmpty(),
                 QStringLiteral("sign-out switches to separate local data"));
    // Taken after the sign-out, so it covers the log of the whole run. The narrower rule is used:
    // a PUT outside "/calls" does not fail it.
    result.check(neverSent(crm.requestLog(), Forbidden::callWrites), QStringLiteral("no call request sent"));
    result.check(!ResourceLocator::standard().image(QStringLiteral("tevo-cat")).isEmpty(),
                 QStringLiteral("existing Tevo cat bundled"));
    result.append(closingNote);
}

} // namespace

QCoro::Task<bool> PhaseOneSmoke::run(Store& store, CRM& crm, TenantStore& tenant)
{
    if (!startOnce(started, u"--phase1-smoke"))
        co_return false;
    // Set up before the try block so that an exception from the script can still be recorded in
    // it.
    ResultFile result(QDir::current().absoluteFilePath(QStringLiteral("qa-phase1/result.txt")),
                      ResultFile::Style::plain);
    try {
        co_await script(store, crm, tenant, result);
    } catch (const std::exception& failure) {
        result.fail(describe(failure));
    }
    result.saveQuietly();
    // Reached after a failure as well, so a script that stopped halfway does not leave its session
    // signed in.
    co_await signOutAndFinish(crm, store);
    co_return true;
}

// The parameters are values because the coroutine waits halfway: a reference to a caller's
// temporary name or folder could be gone by the time the file is written.
QCoro::Task<> PhaseOneSmoke::captureSheet(std::unique_ptr<QWidget> view, QString name, QString dir)
{
    // The host owns the view; leaving this frame in any way, a cancelled wait included, destroys both.
    auto host = std::make_unique<QWidget>();
    host->setWindowTitle(name);
    // A copy is changed and set back; the view inside inherits these colours wherever it sets none
    // of its own.
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, kit::canvas);
    palette.setColor(QPalette::WindowText, kit::ink);
    palette.setColor(QPalette::Text, kit::ink);
    palette.setColor(QPalette::Highlight, kit::blue);
    host->setPalette(palette);
    host->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view.release());
    host->resize(820, 680);
    host->show();

    // Returns to the event loop, without which the new window would have had no chance to lay
    // itself out and paint.
    co_await pause(std::chrono::milliseconds(500));
    // The widget draws itself into the picture, so another window lying over it does not matter.
    // Empty bytes stand for a null picture as well as for a failed encoding.
    const QByteArray png = WindowCapture::png(WindowCapture::grab(*host));
    if (png.isEmpty())
        throw RuleError::invalid(QStringLiteral("Sheet did not render"));
    writeFileAtomically(QDir(dir).filePath(name + QStringLiteral(".png")), png);
}

} // namespace quorvane
