// tevo-mode-driver: runs one self-test mode of quorvane-tevo end to end in a fresh folder and checks
// what it leaves behind. CTest runs every mode headless with it; `./run <mode flags>` runs one for a person.
#include "platform/MockLogin.h"
#include "platform/SecretServiceKeychain.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <array>
#include <optional>

namespace {

using namespace std::chrono_literals;

// One self-test mode and what a passing run of it leaves.
struct Mode {
    QStringList flags;            // the launch flags that choose the mode, which also name it here
    QString base;                 // the mode's mock base address, "{mock}" standing for the mock server's own
    QStringList arguments;        // further launch arguments; "{base}", "{email}" and "{password}" are filled in
    QString email;                // the mode's own mock login e-mail; empty when the mode needs no mock server
    QString folder;               // the output folder under the run's working folder
    QString resultFile;           // inside the output folder
    QString failPrefix;           // "FAIL: " or "FAIL "
    int passes;                   // the number of pass lines
    QStringList lastLines;        // the result file's last lines, each given by its beginning
    QStringList files;            // every file the output folder holds after a passing run; none may be empty
    QStringList keychainServices; // none of these keychain items may be left for the run's account
};

const QString crmService = QStringLiteral("com.quorvane.desktop.crm.smoke");
const QString crmLogin = crmService + QStringLiteral(".login");
const QString callsClosing = QStringLiteral(
    "Only local MOCK API reads/login/logout. No database, provider, real calls/texts, live media/transcript "
    "access, settings writes, or audio playback. Screenshots are native view renders, not mouse automation.");
const QStringList callsArguments{QStringLiteral("--calls-mock-base"), QStringLiteral("{base}")};

// A mode with a mock server has an e-mail of its own (and each run a tag in it), so parallel runs
// share no keychain item.
const std::array modes{
    Mode{{QStringLiteral("--smoke")},
         {},
         {},
         {},
         QStringLiteral("desktop-qa"),
         QStringLiteral("result.txt"),
         QStringLiteral("FAIL: "),
         1,
         {QStringLiteral("PASS: 11 native views rendered; isolated inquiry/catalogue/quote/PDF/booking/receipt/queue/"
                         "answer/persistence flow. No network, microphone, calls, messages or provider writes used.")},
         {QStringLiteral("synthetic-quote.pdf"), QStringLiteral("synthetic-long-quote.pdf"),
          QStringLiteral("01-Lead Sources.png"), QStringLiteral("02-Leads.png"), QStringLiteral("03-Tevo.png"),
          QStringLiteral("04-Possible Customers.png"), QStringLiteral("06-Calls.png"), QStringLiteral("07-Stats.png"),
          QStringLiteral("08-Products-Services.png"), QStringLiteral("09-Settings.png"),
          QStringLiteral("12-Compact-Dashboard.png"), QStringLiteral("result.txt")},
         {}},
    Mode{{QStringLiteral("--crm-smoke")},
         QStringLiteral("{mock}"),
         {QStringLiteral("--crm-base"), QStringLiteral("{base}"), QStringLiteral("--crm-email"),
          QStringLiteral("{email}"), QStringLiteral("--crm-password"), QStringLiteral("{password}")},
         QStringLiteral("crm-smoke@mock.quorvane.test"),
         QStringLiteral("screens"),
         QStringLiteral("crm-smoke-result.txt"),
         QStringLiteral("FAIL: "),
         15,
         {QStringLiteral("Pages: "), QStringLiteral("Requests: ")},
         {QStringLiteral("01-Dashboard-Tevo-home.png"), QStringLiteral("02-Tevo-chat.png"),
          QStringLiteral("03-Ads.png"), QStringLiteral("04-Call-reception.png"), QStringLiteral("05-Customer-sync.png"),
          QStringLiteral("06-Settings-account.png"), QStringLiteral("07-Calls-not-deployed.png"),
          QStringLiteral("08-Customers-signed-out-fallback.png"), QStringLiteral("crm-smoke-result.txt")},
         {crmService, crmLogin}},
    Mode{{QStringLiteral("--calls-smoke"), QStringLiteral("--calls-expect-ready")},
         QStringLiteral("{mock}/calls-ready"),
         callsArguments,
         QStringLiteral("calls-ready@mock.quorvane.test"),
         QStringLiteral("qa-calls/ready"),
         QStringLiteral("result.txt"),
         QStringLiteral("FAIL "),
         15,
         {callsClosing},
         {QStringLiteral("01-Calls-API-MOCK.png"), QStringLiteral("01b-Outgoing-API-MOCK.png"),
          QStringLiteral("02-Call-detail-API-MOCK.png"), QStringLiteral("03-Calls-SAMPLE.png"),
          QStringLiteral("03b-Outgoing-SAMPLE.png"), QStringLiteral("04-Call-detail-SAMPLE.png"),
          QStringLiteral("05-Calls-settings-sync-disabled.png"), QStringLiteral("result.txt")},
         {crmService, crmLogin}},
    Mode{{QStringLiteral("--calls-smoke")},
         QStringLiteral("{mock}/calls-not-deployed"),
         callsArguments,
         QStringLiteral("calls-not-deployed@mock.quorvane.test"),
         QStringLiteral("qa-calls/not-deployed"),
         QStringLiteral("result.txt"),
         QStringLiteral("FAIL "),
         11,
         {callsClosing},
         {QStringLiteral("01-Calls-not-deployed-Pellaton.png"), QStringLiteral("03-Calls-SAMPLE.png"),
          QStringLiteral("03b-Outgoing-SAMPLE.png"), QStringLiteral("04-Call-detail-SAMPLE.png"),
          QStringLiteral("05-Calls-settings-sync-disabled.png"), QStringLiteral("result.txt")},
         {crmService, crmLogin}},
    Mode{{QStringLiteral("--phase1-smoke")},
         QStringLiteral("{mock}"),
         {QStringLiteral("--phase1-mock-base"), QStringLiteral("{base}")},
         QStringLiteral("phase1@mock.quorvane.test"),
         QStringLiteral("qa-phase1"),
         QStringLiteral("result.txt"),
         QStringLiteral("FAIL "),
         29,
         {QStringLiteral("No real accounts, calls, texts, LLM APIs or production writes used. Screens are app-view "
                         "renders, not mouse-driven UI automation.")},
         {QStringLiteral("manual-add-sheet.png"), QStringLiteral("website-review-sheet-SAMPLE.png"),
          QStringLiteral("01-Lead Sources.png"), QStringLiteral("02-Leads.png"), QStringLiteral("03-Tevo.png"),
          QStringLiteral("04-Possible Customers.png"), QStringLiteral("05-Calendar.png"),
          QStringLiteral("06-Calls.png"), QStringLiteral("07-Stats.png"), QStringLiteral("08-Products-Services.png"),
          QStringLiteral("09-Settings.png"), QStringLiteral("settings-Leads.png"), QStringLiteral("settings-Tevo.png"),
          QStringLiteral("settings-Calendar.png"), QStringLiteral("settings-Calls.png"),
          QStringLiteral("settings-Stats.png"), QStringLiteral("settings-Account.png"),
          QStringLiteral("products-compact.png"), QStringLiteral("result.txt")},
         {crmService, crmLogin}},
    // Memory-only: it never touches the keychain.
    Mode{{QStringLiteral("--smooth-qa")},
         QStringLiteral("{mock}"),
         {QStringLiteral("--smooth-mock-base"), QStringLiteral("{base}")},
         QStringLiteral("smooth@mock.quorvane.test"),
         QStringLiteral("qa-smooth/after"),
         QStringLiteral("capture-status.txt"),
         QStringLiteral("FAIL "),
         0,
         {QStringLiteral("Captured packaged-app windows with screencapture -l. Lead/customer detail drawers still need "
                         "interactive captures.")},
         {QStringLiteral("Tevo.png"), QStringLiteral("Leads.png"), QStringLiteral("Customers.png"),
          QStringLiteral("Calendar-week.png"), QStringLiteral("Calls.png"), QStringLiteral("Stats.png"),
          QStringLiteral("Products.png"), QStringLiteral("Chat-drawer.png"), QStringLiteral("capture-status.txt")},
         {}},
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

const Mode* findMode(const QStringList& flags)
{
    for (const Mode& mode : modes)
        if (mode.flags == flags)
            return &mode;
    return nullptr;
}

QString modeName(const Mode& mode) { return mode.flags.join(u' '); }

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

// What a failed run must have written: its fail lines in order, and how many checks passed before.
struct Failure {
    QStringList lines;
    std::optional<int> passes;
};

bool beginsAny(const QString& line, const QStringList& beginnings)
{
    return std::any_of(beginnings.begin(), beginnings.end(), [&line](const QString& b) { return line.startsWith(b); });
}

// A run that ends with a status text rather than fail lines leaves that text alone, without a line feed,
// and no other file.
void checkStatus(Findings& findings, const Mode& mode, const QString& work, const QString& status)
{
    const QDir output(QDir(work).filePath(mode.folder));
    QFile file(output.filePath(mode.resultFile));
    const QString written = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                           : QStringLiteral("<missing>");
    findings.expect(written == status, QStringLiteral("status “%1” instead of “%2”").arg(written, status));
    const QStringList present = output.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    findings.expect(present == QStringList{mode.resultFile}, QStringLiteral("files: ") + present.join(u", "));
}

void checkOutput(Findings& findings, const Mode& mode, const QString& work, const Failure& failure)
{
    const QDir output(QDir(work).filePath(mode.folder));
    const std::optional<QStringList> lines = resultLines(output.filePath(mode.resultFile));
    findings.expect(lines.has_value(), QStringLiteral("no result file ending with a line feed"));
    if (!lines)
        return;
    const QString failTag = mode.failPrefix.trimmed();
    const QString passTag = QString(mode.failPrefix).replace(QStringLiteral("FAIL"), QStringLiteral("PASS"));
    QStringList failLines;
    int passes = 0;
    for (const QString& line : *lines) {
        if (line.startsWith(failTag))
            failLines << line;
        else if (line.startsWith(passTag))
            ++passes;
    }
    if (!failure.lines.isEmpty()) {
        QStringList expected;
        for (QString line : failure.lines)
            expected << mode.failPrefix + line.replace(QStringLiteral("{folder}"), work);
        findings.expect(
            failLines == expected,
            QStringLiteral("fail lines %1 instead of %2").arg(failLines.join(u" | "), expected.join(u" | ")));
        findings.expect(std::none_of(lines->begin(), lines->end(),
                                     [&](const QString& line) { return beginsAny(line, mode.lastLines); }),
                        QStringLiteral("the closing lines of a pass after a failure"));
        if (failure.passes)
            findings.expect(passes == *failure.passes,
                            QStringLiteral("%1 pass lines instead of %2").arg(passes).arg(*failure.passes));
        return;
    }
    findings.expect(failLines.isEmpty(), QStringLiteral("fail lines: ") + failLines.join(u" | "));
    findings.expect(passes == mode.passes, QStringLiteral("%1 pass lines instead of %2").arg(passes).arg(mode.passes));
    const QStringList last = lines->mid(std::max<qsizetype>(0, lines->size() - mode.lastLines.size()));
    bool closed = last.size() == mode.lastLines.size();
    for (qsizetype at = 0; closed && at < last.size(); ++at)
        closed = last[at].startsWith(mode.lastLines[at]);
    findings.expect(closed, QStringLiteral("the result does not end with: ") + mode.lastLines.join(u" | "));
    QStringList present = output.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QStringList expected = mode.files;
    expected.sort();
    findings.expect(present == expected,
                    QStringLiteral("files %1 instead of %2").arg(present.join(u", "), expected.join(u", ")));
    for (const QString& name : mode.files)
        findings.expect(QFileInfo(output.filePath(name)).size() > 0, QStringLiteral("empty or missing: ") + name);
}

// The keychain items of `services` still there for the account that a client at `base` signed in as
// with `email`: the host of the address, "|", the e-mail in lower case. Nothing is found when no
// Secret Service answers, and then nothing can have been left either.
QStringList leftInKeychain(const QStringList& services, const QString& base, const QString& email)
{
    const QString account = QUrl(base).host() + u'|' + email.toLower();
    quorvane::SecretServiceKeychain keychain;
    QStringList left;
    for (const QString& service : services) {
        // The driver has no event loop of its own; this one runs only while the keychain answers.
        if (QCoro::waitFor(keychain.load(service, account)))
            left << service;
    }
    return left;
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
    QString mock;
    // The run's tag in the mode's e-mail keeps even two runs of one mode apart.
    const QString email = QString(mode.email).replace(u'@', u'+' + work.right(6).toLower() + u'@');
    if (!mode.email.isEmpty()) {
        environment.insert(QStringLiteral("QUORVANE_MOCK_EMAIL"), email);
        server.setProcessEnvironment(environment);
        const std::optional<QString> listening = startServer(server, serverProgram);
        if (!listening) {
            out() << "the mock server did not start\n";
            stop(server);
            return 1;
        }
        mock = *listening;
    }

    QString base = parser.isSet(QStringLiteral("base")) ? parser.value(QStringLiteral("base")) : mode.base;
    base.replace(QStringLiteral("{mock}"), mock);
    QStringList arguments = mode.flags;
    for (QString argument : mode.arguments)
        arguments << argument.replace(QStringLiteral("{base}"), base)
                         .replace(QStringLiteral("{email}"), email)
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
    findings.expect(QDir(root.filePath(QStringLiteral("tmp")))
                        .entryList({QStringLiteral("QuorvaneDesktop-Smoke-*")}, QDir::AllEntries)
                        .isEmpty(),
                    QStringLiteral("the throw-away storage folder is still there"));
    const QStringList left = leftInKeychain(mode.keychainServices, base, email);
    findings.expect(left.isEmpty(), QStringLiteral("keychain items left: ") + left.join(u", "));
    Failure failure{parser.values(QStringLiteral("expect-failure")), std::nullopt};
    if (parser.isSet(QStringLiteral("expect-passes")))
        failure.passes = parser.value(QStringLiteral("expect-passes")).toInt();
    if (parser.isSet(QStringLiteral("expect-status")))
        checkStatus(findings, mode, work, parser.value(QStringLiteral("expect-status")));
    else
        checkOutput(findings, mode, work, failure);

    const QString name = modeName(mode);
    for (const QString& problem : findings.problems())
        out() << name << ": " << problem << '\n';
    const bool passed = findings.problems().isEmpty();
    out() << name << (passed ? ": passed\n" : ": FAILED, see the run folder\n");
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
        {QStringLiteral("modes"), QStringLiteral("Print the modes this driver knows by their flags, one mode a line.")},
        {QStringLiteral("keep"), QStringLiteral("Keep the run folder after a passing run.")},
        {QStringLiteral("make-folder"),
         QStringLiteral("Make this folder inside the run folder before the run, to stand in the run's way."),
         QStringLiteral("path")},
        {QStringLiteral("expect-failure"),
         QStringLiteral("The run must fail with these fail lines, in order (repeat for each); \"{folder}\" stands "
                        "for the run folder."),
         QStringLiteral("text")},
        {QStringLiteral("expect-status"),
         QStringLiteral("The run must leave exactly this text, without a line feed, as its only file."),
         QStringLiteral("text")},
        {QStringLiteral("expect-passes"), QStringLiteral("A failing run must have passed this many checks first."),
         QStringLiteral("count")},
        {QStringLiteral("base"),
         QStringLiteral("Give the mode this base address in place of its own; \"{mock}\" stands for the mock "
                        "server's address."),
         QStringLiteral("address")},
    });
    // A mode is named by its own flags, so they follow "--" to keep them apart from the driver's options.
    parser.addPositionalArgument(
        QStringLiteral("mode"),
        QStringLiteral("The mode's flags after \"--\", such as -- --calls-smoke --calls-expect-ready."));
    parser.process(application);

    if (parser.isSet(QStringLiteral("modes"))) {
        for (const Mode& mode : modes)
            out() << modeName(mode) << '\n';
        return 0;
    }
    const Mode* mode = findMode(parser.positionalArguments());
    if (!mode || !parser.isSet(QStringLiteral("app"))
        || (!mode->email.isEmpty() && !parser.isSet(QStringLiteral("mock-server")))) {
        out() << "usage: tevo-mode-driver --app PATH [--mock-server PATH] [options] -- MODE FLAGS\n";
        return 2;
    }
    return drive(*mode, parser, parser.value(QStringLiteral("app")), parser.value(QStringLiteral("mock-server")));
}
