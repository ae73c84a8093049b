#include <QApplication>
#include <QLabel>

// The plainest Qt window, the yardstick of the start-up benchmark: what the first frame of any Qt
// program costs on this computer. It is as large as the application's window.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Hello, world"));
    window.setObjectName(QStringLiteral("hello-window"));
    window.resize(1540, 980);
    window.show();
    return app.exec();
}
