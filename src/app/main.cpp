#include "platform/EffectSoundPlayer.h"
#include "platform/MediaAudioPlayer.h"
#include "platform/ReduceMotion.h"
#include "platform/ResourceLocator.h"
#include "shell/Palette.h"
#include "shell/QuorvaneAppDelegate.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Web views and charts share one GL context; this must be set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane Tevo"));
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setQuitOnLastWindowClosed(true);
    quorvane::applyDarkAppearance(app);
    quorvane::ReduceMotion::instance().followDesktop();

    quorvane::QuorvaneAppDelegate delegate(
        std::make_unique<quorvane::EffectSoundPlayer>(quorvane::ResourceLocator::standard()),
        [] { return std::make_unique<quorvane::MediaAudioPlayer>(); });
    delegate.openWorkspace();
    return app.exec();
}
