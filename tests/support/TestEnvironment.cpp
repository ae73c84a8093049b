#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <ctime>

namespace quorvane::test {

void prepareProcess()
{
    // Test-mode standard paths sit under the home folder (~/.qttest), which every test process shares;
    // tests that reset the default store would pull it from under another test running beside them.
    static QTemporaryDir home;
    if (home.isValid())
        qputenv("HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "UTC");
    ::tzset();
}

void prepareApplication()
{
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        QGuiApplication::setFont(font);
    }
}

ManualClock::ManualClock(TimePoint start)
    : m_now(start)
{
    Clock::install(this);
}

ManualClock::~ManualClock() { Clock::install(nullptr); }

TempFolder::TempFolder() = default;

QString TempFolder::path(const QString& name) const { return QDir(m_parent.path()).filePath(name); }

} // namespace quorvane::test
