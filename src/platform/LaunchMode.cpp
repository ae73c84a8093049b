/*
 * Reduces the command line to flags fixed at construction, each set when one of its arguments is
 * present.
 */
#include "platform/LaunchMode.h"

namespace quorvane {

namespace {

bool hasAny(const QStringList& arguments, std::initializer_list<QLatin1StringView> flags)
{
    // Arguments match whole and case-sensitively, so "--demo=1" does not count as "--demo".
    for (const QLatin1StringView flag : flags) {
        if (arguments.contains(flag))
            return true;
    }
    return false;
}

} // namespace

// One argument can set several flags: "--smooth-qa" gives a memory-only session and a test window,
// "--qa-mock" the session and the mock but no window. "--demo" alone leaves the storage
// unisolated.
LaunchMode::LaunchMode(const QStringList& arguments)
    : m_memoryOnlySession(hasAny(arguments, {QLatin1StringView("--smooth-qa"), QLatin1StringView("--qa-mock")}))
    , m_testWorkspaceWindow(hasAny(arguments, {QLatin1StringView("--smooth-qa"), QLatin1StringView("--calls-smoke"),
                                               QLatin1StringView("--phase1-ui"), QLatin1StringView("--phase1-smoke"),
                                               QLatin1StringView("--crm-smoke"), QLatin1StringView("--smoke")}))
    , m_qaMock(arguments.contains(QLatin1StringView("--qa-mock")))
    , m_demo(arguments.contains(QLatin1StringView("--demo")))
    , m_removesDataAtQuit(arguments.contains(QLatin1StringView("--phase1-ui")))
    , m_livePagesOff(hasAny(arguments, {QLatin1StringView("--smoke"), QLatin1StringView("--crm-smoke")}))
{
    // Every self-test mode is one of these two kinds.
    m_isolatedStorage = m_memoryOnlySession || m_testWorkspaceWindow;
}

} // namespace quorvane
