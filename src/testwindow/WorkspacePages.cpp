/*
 * Maps a page to a newly made widget, together with pointers to the fields inside it that
 * shortcuts send the cursor to. The widgets are made without a parent, so the caller must put each
 * into a layout or delete it. A field left out of a result has no target on that page, and a focus
 * request for it does nothing.
 */
#include "testwindow/WorkspacePages.h"

#include "core/workspace/Store.h"
#include "pages/catalogue/ProductsView.h"
#include "pages/settings/PhaseSettingsView.h"
#include "testwindow/CallsWorkspaceView.h"
#include "testwindow/ConnectedCRMView.h"
#include "testwindow/SmoothCalendarView.h"
#include "testwindow/SmoothChatView.h"
#include "testwindow/SmoothHome.h"
#include "testwindow/SmoothSourcesView.h"
#include "testwindow/SmoothStatsView.h"
#include "testwindow/WorkspaceController.h"

#include <QLineEdit>

namespace quorvane {

PageView makeWorkspacePage(Page page, const PageContext& context)
{
    WorkspaceController& controller = context.controller;
    CRM& crm = controller.crm();
    Store& store = controller.store();
    switch (page) {
    case Page::calls:
        return {.view = new CallsWorkspaceView(crm, store, context.calls)};
    case Page::leads: {
        auto* records = new ConnectedCRMView(crm, store, false);
        return {.view = records, .search = records->searchField()};
    }
    case Page::calendar:
        return {.view = new SmoothCalendarView(crm, store)};
    case Page::leadSources:
        return {.view = new SmoothSourcesView(crm, store, context.zone)};
    case Page::stats:
        return {.view = new SmoothStatsView(crm, store)};
    case Page::productsAndServices: {
        auto* products = new ProductsView(crm, controller.tenant());
        // One field answers two requests: search and add-service both end in the name field.
        return {.view = products, .search = products->nameField(), .add = products->nameField()};
    }
    case Page::settings:
        return {.view = new PhaseSettingsView(controller.tenant(), crm)};
    case Page::tevo:
    case Page::possibleCustomers: {
        auto* home = new SmoothHome(controller.assistant(), crm, store);
        return {.view = home, .chat = home->chat()->input()};
    }
    }
    // Reached only by a value without a case above. A page added to the enum needs its own case,
    // since the view uses the returned widget without testing it.
    return {};
}

} // namespace quorvane
