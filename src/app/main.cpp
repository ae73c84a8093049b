#include "platform/ReduceMotion.h"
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

    quorvane::QuorvaneAppDelegate delegate;
    delegate.openWorkspace();
    return app.exec();
}
