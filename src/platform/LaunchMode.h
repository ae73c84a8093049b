#pragma once

#include <QStringList>

namespace quorvane {

// What the launch flags choose, read once from the arguments; every part asks here instead of looking
// for flags itself. A flag counts only as a whole argument, spelled exactly.
class LaunchMode {
public:
    LaunchMode() = default;
    explicit LaunchMode(const QStringList& arguments);

    // Any self-test flag: a fresh temporary data folder, the self-test settings suite and keychain
    // service, so nothing of the user's own is read or changed.
    bool isolatedStorage() const { return m_isolatedStorage; }
    // "--smooth-qa" and "--qa-mock": the account client keeps nothing in the keychain.
    bool memoryOnlySession() const { return m_memoryOnlySession; }
    // The self-test modes that show the test workspace window instead of the main root view.
    bool testWorkspaceWindow() const { return m_testWorkspaceWindow; }
    // "--qa-mock": the account client signs in to the local mock server by itself.
    bool qaMock() const { return m_qaMock; }
    // "--demo": the demonstration workspace in a folder of its own (a self-test flag wins).
    bool demo() const { return m_demo; }
    // "--phase1-ui": quitting removes the throw-away data folder, as the owner closes that window; the
    // other self-test runs remove theirs when they finish.
    bool removesDataAtQuit() const { return m_removesDataAtQuit; }
    // "--smoke" and "--crm-smoke": embedded pages of the account website stay unloaded, so the run
    // never reaches the network.
    bool livePagesOff() const { return m_livePagesOff; }

private:
    bool m_isolatedStorage = false;
    bool m_memoryOnlySession = false;
    bool m_testWorkspaceWindow = false;
    bool m_qaMock = false;
    bool m_demo = false;
    bool m_removesDataAtQuit = false;
    bool m_livePagesOff = false;
};

} // namespace quorvane
