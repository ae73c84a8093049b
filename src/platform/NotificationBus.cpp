/*
 * Holds the one bus, which is constructed at the first instance() call.
 */
#include "platform/NotificationBus.h"

namespace quorvane {

NotificationBus& NotificationBus::instance()
{
    static NotificationBus bus;
    return bus;
}

} // namespace quorvane
