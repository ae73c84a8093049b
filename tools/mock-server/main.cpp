/*
 * Runs the mock account server as a console program. Both options are checked before a server
 * exists; then it listens, prints its address with hints for signing in, and stays in the event
 * loop. The exit code is 2 for a bad option value and 1 when the port cannot be opened.
 */
#include "mock-server/MockServer.h"

#include "platform/MockLogin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

using quorvane::mock::MockServer;

namespace {

// At this limit the server holds 100000 customers, 50000 leads, 100000 calls and 25000 bookings.
constexpr int largestScale = 100000;

// Writes to stderr, which leaves stdout to the address line that a calling program reads.
int refuse(const QString& message)
{
    QTextStream(stderr) << message << '\n';
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tevo-mock-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The localhost mock account server of Quorvane Tevo."));
    parser.addHelpOption();
    // By default the port of the address the self-test modes and "--qa-mock" expect.
    const QString selfTestPort = QString::number(QUrl(quorvane::MockLogin::address()).port());
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default %1); 0 picks a free one.").arg(selfTestPort),
        QStringLiteral("P"), selfTestPort);
    const QCommandLineOption scaleOption(QStringLiteral("scale"),
                                         QStringLiteral("Serve N shop customers, N/2 website leads, N calls and N/4 "
                                                        "bookings instead of the small fixture."),
                                         QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(portOption);
    parser.addOption(scaleOption);
    // Prints and exits by itself on --help or an unknown option.
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // toUInt() already fails on text and negatives. The upper bound protects the cast to quint16
    // below, which would turn 70000 into 4464.
    if (!portOk || port > 65535)
        return refuse(QStringLiteral("--port needs a number from 0 to 65535."));
    bool scaleOk = false;
    const int scale = parser.value(scaleOption).toInt(&scaleOk);
    if (!scaleOk || scale < 0 || scale > largestScale)
        return refuse(QStringLiteral("--scale needs a number from 0 to %1.").arg(largestScale));

    MockServer::Options options;
    options.scale = scale;
    MockServer server(options);
    // A result of 0 means failure, even when port 0 asked for a free one.
    if (server.listen(quint16(port)) == 0) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    QTextStream out(stdout);
    // The mode driver looks for this exact beginning and takes the rest of the line as the base
    // address, so wording and line end must stay.
    out << "listening on " << server.baseUrl().toString() << '\n';
    // The website login is the only path that also loads shop customers, the catalogue and Telegram.
    const QString whole = server.scenarioUrl(QStringLiteral("/website-login")).toString();
    out << "to see the whole product, set under [General] in ~/.config/Quorvane/Tevo.conf:" << '\n';
    out << "  crm.baseURL=" << whole << '\n';
    out << "then sign in as " << quorvane::MockLogin::email() << " with the password "
        << quorvane::MockLogin::password() << '\n';
    out << "scenario prefixes: /not-deployed /website-login /calls-ready /calls-not-deployed" << '\n';
    // exec() blocks while the server runs; without the flush the text could sit in the buffer and
    // a waiting driver would time out.
    out.flush();
    return app.exec();
}
