#pragma once

namespace quorvane {

class CRM;
class LiveHub;
class Store;
class TenantStore;

// What every page is built with: the account client, the hub, the signed-in account's store and the
// local store. The window that shows the pages holds all four for longer than any page lives; a page
// keeps the references it uses.
struct PageContext {
    CRM& crm;
    LiveHub& hub;
    TenantStore& tenant;
    Store& store;
};

} // namespace quorvane
