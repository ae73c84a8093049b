// tevo-mode-driver: runs one self-test mode of quorvane-tevo end to end in a fresh folder and checks
// what it leaves behind. CTest runs every mode headless with it; `./run <mode flag>` runs one for a person.
#include "platform/MockLogin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <array>
#include <optional>

namespace {

using namespace std::chrono_literals;

// One self-test mode and what a passing run of it leaves.
struct Mode {
    QString flag;          // the launch flag, which also names the mode here
    QStringList arguments; // further launch arguments; "{base}", "{email}" and "{password}" are filled in
    QString email;         // the mode's own mock login e-mail; empty when the mode needs no mock server
    QString folder;        // the output folder under the run's working folder
    QString resultFile;    // inside the output folder
    QString failPrefix;    // "FAIL: " or "FAIL "
    QString passLine;      // a line the result file must hold
    QStringList files;     // every file the output folder holds after a passing run; none may be empty
};

// A mode with a mock server has an e-mail of its own, so parallel runs share no keychain item.
const std::array modes{
    Mode{QStringLiteral("--smoke"), {}, {}, QStringLiteral("desktop-qa"), QStringLiteral("result.txt"),
         QStringLiteral("FAIL: "),
         QStringLiteral("PASS: 11 native views rendered; isolated inquiry/catalogue/quote/PDF/booking/receipt/queue/"
                        "answer/persistence flow. No network, microphone, calls, messages or provider writes used."),
         {QStringLiteral("synthetic-quote.pdf"), QStringLiteral("synthetic-long-quote.pdf"),
          QStringLiteral("01-Lead Sources.png"), QStringLiteral("02-Leads.png"), QStringLiteral("03-Tevo.png"),
          QStringLiteral("04-Possible Customers.png"), QStringLiteral("06-Calls.png"), QStringLiteral("07-Stats.png"),
          QStringLiteral("08-Products-Services.png"), QStringLiteral("09-Settings.png"),
          QStringLiteral("12-Compact-Dashboard.png"), QStringLiteral("result.txt")}},
    Mode{QStringLiteral("--phase1-smoke"), {QStringLiteral("--phase1-mock-base"), QStringLiteral("{base}")},
         QStringLiteral("phase1@mock.quorvane.test"), QStringLiteral("qa-phase1"), QStringLiteral("result.txt"),
         QStringLiteral("FAIL "),
         QStringLiteral("No real accounts, calls, texts, LLM APIs or production writes used. Screens are app-view "
                        "renders, not mouse-driven UI automation."),
         {QStringLiteral("manual-add-sheet.png"), QStringLiteral("website-review-sheet-SAMPLE.png"),
          QStringLiteral("01-Lead Sources.png"), QStringLiteral("02-Leads.png"), QStringLiteral("03-Tevo.png"),
          QStringLiteral("04-Possible Customers.png"), QStringLiteral("05-Calendar.png"), QStringLiteral("06-Calls.png"),
          QStringLiteral("07-Stats.png"), QStringLiteral("08-Products-Services.png"), QStringLiteral("09-Settings.png"),
          QStringLiteral("settings-Leads.png"), QStringLiteral("settings-Tevo.png"), QStringLiteral("settings-Calendar.png"),
          QStringLiteral("settings-Calls.png"), QStringLiteral("settings-Stats.png"), QStringLiteral("settings-Account.png"),
          QStringLiteral("products-compact.png"), QStringLiteral("result.txt")}},
    Mode{QStringLiteral("--smooth-qa"), {QStringLiteral("--smooth-mock-base"), QStringLiteral("{base}")},
         QStringLiteral("smooth@mock.quorvane.test"), QStringLiteral("qa-smooth/after"), QStringLiteral("capture-status.txt"),
         QStringLiteral("FAIL "),
         QStringLiteral("Captured packaged-app windows with screencapture -l. Lead/customer detail drawers still need "
                        "interactive captures."),
         {QStringLiteral("Tevo.png"), QStringLiteral("Leads.png"), QStringLiteral("Customers.png"),
          QStringLiteral("Calendar-week.png"), QStringLiteral("Calls.png"), QStringLiteral("Stats.png"),
          QStringLiteral("Products.png"), QStringLiteral("Chat-drawer.png"), QStringLiteral("capture-status.txt")}},
};

constexpr auto serverStart = 20s;
constexpr auto runLimit = 240s;

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Collects what is wrong with a run; the run passes when nothing was collected.
class Findings {
public:
    void expect(bool ok, const QString& problem)
    {
        if (!ok)
            m_problems << problem;
    }
    const QStringList& problems() const { return m_problems; }

private:
    QStringList m_problems;
};

const Mode* findMode(const QString& flag)
{
    for (const Mode& mode : modes)
        if (mode.flag == flag)
            return &mode;
    return nullptr;
}

// Starts the mock server on a free port and returns its base address from its "listening on" line.
std::optional<QString> startServer(QProcess& server, const QString& program)
{
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(program, {QStringLiteral("--port"), QStringLiteral("0")});
    if (!server.waitForStarted())
        return std::nullopt;
    const QString prefix = QStringLiteral("listening on ");
    while (server.waitForReadyRead(int(std::chrono::milliseconds(serverStart).count())) || server.canReadLine()) {
        while (server.canReadLine()) {
            const QString line = QString::fromUtf8(server.readLine()).trimmed();
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        }
    }
    return std::nullopt;
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

// The result file's lines; nothing when it is missing or its last line has no line feed.
std::optional<QStringList> resultLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    if (!text.endsWith(u'\n'))
        return std::nullopt;
    return text.chopped(1).split(u'\n');
}

// A run that ends with a status text rather than fail lines leaves that text alone, without a line feed,
// and no other file.
void checkStatus(Findings& findings, const Mode& mode, const QDir& output, const QString& status)
{
    QFile file(output.filePath(mode.resultFile));
    const QString written = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
    findings.expect(written == status, QStringLiteral("status “%1” instead of “%2”").arg(written, status));
    const QStringList present = output.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    findings.expect(present == QStringList{mode.resultFile}, QStringLiteral("files: ") + present.join(u", "));
}

void checkOutput(Findings& findings, const Mode& mode, const QString& work, const QStringList& failures)
{
    const QDir output(QDir(work).filePath(mode.folder));
    const std::optional<QStringList> lines = resultLines(output.filePath(mode.resultFile));
    findings.expect(lines.has_value(), QStringLiteral("no result file ending with a line feed"));
    if (!lines)
        return;
    const QString failTag = mode.failPrefix.trimmed();
    QStringList failLines;
    for (const QString& line : *lines)
        if (line.startsWith(failTag))
            failLines << line;
    if (!failures.isEmpty()) {
        QStringList expected;
        for (QString failure : failures)
            expected << mode.failPrefix + failure.replace(QStringLiteral("{folder}"), work);
        findings.expect(failLines == expected, QStringLiteral("fail lines %1 instead of %2")
                                                    .arg(failLines.join(u" | "), expected.join(u" | ")));
        findings.expect(!lines->contains(mode.passLine), QStringLiteral("the pass line after a failure"));
        return;
    }
    findings.expect(failLines.isEmpty(), QStringLiteral("fail lines: ") + failLines.join(u" | "));
    findings.expect(lines->contains(mode.passLine), QStringLiteral("no pass line"));
    QStringList present = output.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QStringList expected = mode.files;
    expected.sort();
    findings.expect(present == expected, QStringLiteral("files %1 instead of %2").arg(present.join(u", "), expected.join(u", ")));
    for (const QString& name : mode.files)
        findings.expect(QFileInfo(output.filePath(name)).size() > 0, QStringLiteral("empty or missing: ") + name);
}

int drive(const Mode& mode, const QCommandLineParser& parser, const QString& appProgram, const QString& serverProgram)
{
    QTemporaryDir scratch(QDir(QDir::tempPath()).filePath(QStringLiteral("tevo-mode-XXXXXX")));
    if (!scratch.isValid()) {
        out() << "cannot make a folder for the run\n";
        return 1;
    }
    scratch.setAutoRemove(false);
    const QString work = scratch.path();
    out() << "run folder: " << work << '\n';
    out().flush();
    const QDir root(work);
    for (const char* sub : {"config", "data", "cache", "tmp"})
        root.mkpath(QString::fromLatin1(sub));
    for (const QString& folder : parser.values(QStringLiteral("make-folder")))
        root.mkpath(folder);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
    // The application's throw-away storage lands here, where the driver can see that it is gone.
    environment.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));

    Findings findings;
    QProcess server;
    QString base;
    if (parser.isSet(QStringLiteral("base"))) {
        base = parser.value(QStringLiteral("base"));
        environment.insert(QStringLiteral("QUORVANE_MOCK_EMAIL"), mode.email);
    } else if (!mode.email.isEmpty()) {
        environment.insert(QStringLiteral("QUORVANE_MOCK_EMAIL"), mode.email);
        server.setProcessEnvironment(environment);
        const std::optional<QString> listening = startServer(server, serverProgram);
        if (!listening) {
            out() << "the mock server did not start\n";
            stop(server);
            return 1;
        }
        base = *listening;
    }

    QStringList arguments{mode.flag};
    for (QString argument : mode.arguments)
        arguments << argument.replace(QStringLiteral("{base}"), base)
                         .replace(QStringLiteral("{email}"), mode.email)
                         .replace(QStringLiteral("{password}"), quorvane::MockLogin::password());
    QProcess app;
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.setProcessEnvironment(environment);
    app.setWorkingDirectory(work);
    app.start(appProgram, arguments);
    const bool finished = app.waitForStarted() && app.waitForFinished(int(std::chrono::milliseconds(runLimit).count()));
    findings.expect(finished, QStringLiteral("the application did not finish"));
    stop(app);
    stop(server);
    findings.expect(app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0,
                    QStringLiteral("the application exited with %1").arg(app.exitCode()));
    findings.expect(QDir(root.filePath(QStringLiteral("tmp"))).entryList({QStringLiteral("QuorvaneDesktop-Smoke-*")}, QDir::AllEntries).isEmpty(),
                    QStringLiteral("the throw-away storage folder is still there"));
    if (parser.isSet(QStringLiteral("expect-status")))
        checkStatus(findings, mode, QDir(root.filePath(mode.folder)), parser.value(QStringLiteral("expect-status")));
    else
        checkOutput(findings, mode, work, parser.values(QStringLiteral("expect-failure")));

    for (const QString& problem : findings.problems())
        out() << mode.flag << ": " << problem << '\n';
    const bool passed = findings.problems().isEmpty();
    out() << mode.flag << (passed ? ": passed\n" : ": FAILED, see the run folder\n");
    if (passed && !parser.isSet(QStringLiteral("keep")))
        scratch.remove();
    return passed ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs one self-test mode of quorvane-tevo and checks its result."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("app"), QStringLiteral("The quorvane-tevo program."), QStringLiteral("path")},
        {QStringLiteral("mock-server"), QStringLiteral("The tevo-mock-server program."), QStringLiteral("path")},
        {QStringLiteral("modes"), QStringLiteral("Print the mode flags this driver knows, one a line.")},
        {QStringLiteral("keep"), QStringLiteral("Keep the run folder after a passing run.")},
        {QStringLiteral("make-folder"),
         QStringLiteral("Make this folder inside the run folder before the run, to stand in the run's way."),
         QStringLiteral("path")},
        {QStringLiteral("base"),
         QStringLiteral("Give the mode this base address in place of the mock server's, which is then not started."),
         QStringLiteral("address")},
        {QStringLiteral("expect-status"),
         QStringLiteral("The run must leave exactly this text, without a line feed, as its only file."),
         QStringLiteral("text")},
        {QStringLiteral("expect-failure"),
         QStringLiteral("The run must fail with these fail lines, in order (repeat for each); \"{folder}\" stands "
                        "for the run folder."),
         QStringLiteral("text")},
    });
    // A mode is named by its own flag, so it follows "--" to keep it apart from the driver's options.
    parser.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("A mode flag after \"--\", such as -- --smoke."));
    parser.process(application);

    if (parser.isSet(QStringLiteral("modes"))) {
        for (const Mode& mode : modes)
            out() << mode.flag << '\n';
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    const Mode* mode = positional.size() == 1 ? findMode(positional.first()) : nullptr;
    const bool needsServer = mode && !mode->email.isEmpty() && !parser.isSet(QStringLiteral("base"));
    if (!mode || !parser.isSet(QStringLiteral("app")) || (needsServer && !parser.isSet(QStringLiteral("mock-server")))) {
        out() << "usage: tevo-mode-driver --app PATH [--mock-server PATH] [options] -- MODE\n";
        return 2;
    }
    return drive(*mode, parser, parser.value(QStringLiteral("app")), parser.value(QStringLiteral("mock-server")));
}
