#include "account/web/WebModule.h"

#include "platform/Module.h"

#include <QCoreApplication>
#include <QOpenGLContext>

// Qt's own, exported by Qt Gui but declared only in its private headers: the OpenGL context every
// context of the application shares with, which the web engine composites its pages through.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace quorvane {

namespace {

// Qt makes the shared context when the application starts with Qt::AA_ShareOpenGLContexts, and the web
// engine (Qt 6.4) crashes without one. Starting with it loads the system's OpenGL driver at every start
// (some 80 ms under X11 with Mesa) for pages that no screen may ever show, so the context is made here,
// before the engine is loaded, as the engine makes it itself when a program links it. Where OpenGL is
// missing (the offscreen platform) the context stays invalid and the engine draws in software.
void shareOpenGLContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

WebModule* load()
{
    shareOpenGLContext();
    using Entry = WebModule* (*)();
    return reinterpret_cast<Entry>(Module::entry(QUORVANE_WEB_MODULE, "quorvane_web_module"))();
}

} // namespace

WebModule& WebModule::get()
{
    // Loaded once; a failed load is tried again at the next use.
    static WebModule* const module = load();
    return *module;
}

} // namespace quorvane
