#pragma once

#include "core/workspace/Navigation.h"
#include "kit/PageView.h"

#include <QTimeZone>

namespace quorvane {

class CallsModel;
class WorkspaceController;

// What a page of the workspace window is built over.
struct PageContext {
    WorkspaceController& controller;
    CallsModel& calls;
    QTimeZone zone; // of the page's date texts
};

// The workspace window's page table: a fresh view of the page. The window has no possible-customers
// page: that name shows the home page, as every name outside the table does.
PageView makeWorkspacePage(Page page, const PageContext& context);

} // namespace quorvane
