/*
 * Derives fonts from the application's default one, after any background fontconfig reading has
 * finished.
 */
#include "platform/Font.h"

#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <future>

namespace quorvane {

namespace {

std::future<void>& configurationReading()
{
    static std::future<void> reading;
    return reading;
}

} // namespace

void readFontConfigurationAhead()
{
    configurationReading() = std::async(std::launch::async, [] { FcInit(); });
}

QFont appFont(qreal size, QFont::Weight weight)
{
    // A static's initializer runs once, so only the first call waits. Without
    // readFontConfigurationAhead() the future is invalid and must not be waited on.
    static const bool configurationRead = [] {
        if (configurationReading().valid())
            configurationReading().wait();
        return true;
    }();
    Q_UNUSED(configurationRead);
    QFont result = QGuiApplication::font();
    // setPixelSize() needs a positive size: 11.5 becomes 12 and 0.3 becomes 1.
    result.setPixelSize(qMax(1, qRound(size)));
    result.setWeight(weight);
    return result;
}

QFont appDigitsFont(qreal size, QFont::Weight weight)
{
    QFont result = appFont(size, weight);
    result.setFamilies({QStringLiteral("DejaVu Sans")});
    return result;
}

} // namespace quorvane
