#include "selftest/PhaseOneSmoke.h"

#include "core/AtomicFile.h"
#include "core/Error.h"
#include "platform/WindowCapture.h"
#include "selftest/RunSteps.h"
#include "shell/kit/Colors.h"

#include <QDir>
#include <QVBoxLayout>
#include <QWidget>

namespace quorvane {

QCoro::Task<> PhaseOneSmoke::captureSheet(std::unique_ptr<QWidget> view, QString name, QString dir)
{
    // The host owns the view; leaving this frame in any way, a cancelled wait included, destroys both.
    auto host = std::make_unique<QWidget>();
    host->setWindowTitle(name);
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, kit::canvas);
    palette.setColor(QPalette::WindowText, kit::ink);
    palette.setColor(QPalette::Text, kit::ink);
    palette.setColor(QPalette::Highlight, kit::blue);
    host->setPalette(palette);
    host->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view.release());
    host->resize(820, 680);
    host->show();

    co_await pause(std::chrono::milliseconds(500));
    const QByteArray png = WindowCapture::png(WindowCapture::grab(*host));
    if (png.isEmpty())
        throw RuleError::invalid(QStringLiteral("Sheet did not render"));
    writeFileAtomically(QDir(dir).filePath(name + QStringLiteral(".png")), png);
}

} // namespace quorvane
