/*
 * Sets up the application, fills a Launch with the services, factories and self-test runners the
 * program needs, and hands it to the delegate, which opens the workspace before the event loop
 * starts. The factories are lambdas that receive the shared objects later, when a root is built.
 * Several of them borrow locals of main(), which works because those locals live until exec() has
 * returned.
 */
#include "kit/PortraitImage.h"
#include "platform/EffectSoundPlayer.h"
#include "platform/Font.h"
#include "platform/FreedMemory.h"
#include "platform/MediaAudioPlayer.h"
#include "platform/ReduceMotion.h"
#include "platform/ResourceLocator.h"
#include "platform/SecretServiceKeychain.h"
#include "selftest/CallsSmoke.h"
#include "selftest/PhaseOneSmoke.h"
#include "selftest/Smoke.h"
#include "selftest/SmoothQA.h"
#include "selftest/StepDriver.h"
#include "shell/Palette.h"
#include "shell/QuorvaneAppDelegate.h"
#include "shell/TevoRoot.h"
#include "testwindow/CallsModel.h"
#include "testwindow/WorkspaceView.h"

#include <QApplication>
#include <QPointer>

using namespace quorvane;

namespace {

// Each call makes a new player that belongs to the caller; the delegate and the calls model get
// this same factory.
std::unique_ptr<AudioPlayer> systemPlayer() { return std::make_unique<MediaAudioPlayer>(); }

} // namespace

int main(int argc, char** argv)
{
    readFontConfigurationAhead();
    FreedMemory::keepReturnable();
    // Without Qt::AA_ShareOpenGLContexts, which would load the OpenGL driver at every start: the web
    // module makes the shared context when the first web page needs it.
    QApplication app(argc, argv);
    kit::readPortraitAhead();
    // Qt builds its per-application settings and data folders from these two names, so changing
    // either one moves them.
    QApplication::setApplicationName(QStringLiteral("Quorvane Tevo"));
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setQuitOnLastWindowClosed(true);
    applyDarkAppearance(app);
    ReduceMotion::instance().followDesktop();

    // The keychain and the sound player are declared before the delegate, so they are destroyed
    // after it; the launch data and the main root only point to them.
    SecretServiceKeychain keychain;
    EffectSoundPlayer sound(ResourceLocator::standard());
    QuorvaneAppDelegate::Launch launch;
    // The first argument is the program's own name, so a start with one flag leaves a list of just
    // that flag.
    launch.arguments = QCoreApplication::arguments().mid(1);
    launch.keychain = &keychain;
    launch.audioPlayer = &systemPlayer;
    launch.callsModel = [](QObject* parent) { return new CallsModel(&systemPlayer, parent); };
    // Becomes null by itself when the root is deleted, so the step driver below never gets a
    // controller from a dead root.
    QPointer<TevoRoot> mainRoot;
    launch.mainRoot = [&keychain, &sound, &mainRoot](const RootObjects& objects) {
        auto* root = new TevoRoot(objects.store, objects.crm, objects.tenant, objects.settings, sound, keychain);
        mainRoot = root;
        // This lambda holds the plain pointer, so it may be called only while the root exists.
        return QuorvaneAppDelegate::Root{.view = root,
                                         .navigate = [root](Page page) { root->controller().navigate(page); }};
    };
    launch.workspaceRoot = [](const RootObjects& objects) {
        return QuorvaneAppDelegate::Root{
            .view = new WorkspaceView(objects.store, objects.crm, objects.tenant, objects.browser, objects.calls)};
    };
    // The self-test runs in their fixed order; each returns at once unless its own flag is given.
    launch.runners = {
        [&mainRoot](const RootObjects&) {
            // Passes a lookup instead of a controller: it is asked at each use and gives null
            // while there is no main root.
            return StepDriver::run([&mainRoot] { return mainRoot ? &mainRoot->controller() : nullptr; });
        },
        [](const RootObjects& objects) { return SmoothQA::run(objects.store, objects.crm); },
        [](const RootObjects& objects) { return Smoke::run(objects.store); },
        [](const RootObjects& objects) { return Smoke::runCRM(objects.store, objects.crm); },
        [](const RootObjects& objects) { return PhaseOneSmoke::run(objects.store, objects.crm, objects.tenant); },
        [](const RootObjects& objects) {
            return CallsSmoke::run(objects.store, objects.crm, objects.calls, objects.tenant);
        },
    };

    // The launch data is moved from here on, so everything in it must be set above this point.
    QuorvaneAppDelegate delegate(std::move(launch));
    delegate.openWorkspace();
    return app.exec();
}
