#include "testwindow/WorkspacePages.h"

#include "core/workspace/Store.h"
#include "pages/catalogue/ProductsView.h"
#include "pages/settings/PhaseSettingsView.h"
#include "testwindow/CallsWorkspaceView.h"
#include "testwindow/ConnectedCRMView.h"
#include "testwindow/SmoothCalendarView.h"
#include "testwindow/SmoothHome.h"
#include "testwindow/SmoothSourcesView.h"
#include "testwindow/SmoothStatsView.h"
#include "testwindow/WorkspaceController.h"

namespace quorvane {

namespace {

// Every page of the window but the home page; a page is added with one row.
const PageRow pages[]{
    {u"Calls",
     [](const PageContext& context) -> QWidget* {
         return new CallsWorkspaceView(context.controller.crm(), context.controller.store(), context.calls);
     }},
    {u"Leads",
     [](const PageContext& context) -> QWidget* {
         return new ConnectedCRMView(context.controller.crm(), context.controller.store(), false);
     }},
    {u"Calendar",
     [](const PageContext& context) -> QWidget* {
         return new SmoothCalendarView(context.controller.crm(), context.controller.store());
     }},
    {u"Stats",
     [](const PageContext& context) -> QWidget* {
         return new SmoothStatsView(context.controller.crm(), context.controller.store());
     }},
    {u"Lead Sources",
     [](const PageContext& context) -> QWidget* {
         return new SmoothSourcesView(context.controller.crm(), context.controller.store(), context.zone);
     }},
    {u"Products & Services",
     [](const PageContext& context) -> QWidget* {
         return new ProductsView(context.controller.crm(), context.controller.tenant());
     }},
    {u"Settings",
     [](const PageContext& context) -> QWidget* {
         return new PhaseSettingsView(context.controller.tenant(), context.controller.crm());
     }},
};

} // namespace

QWidget* makeWorkspacePage(const QString& name, const PageContext& context)
{
    for (const PageRow& row : pages)
        if (name == row.name)
            return row.make(context);
    WorkspaceController& controller = context.controller;
    return new SmoothHome(controller.assistant(), controller.crm(), controller.store());
}

} // namespace quorvane
