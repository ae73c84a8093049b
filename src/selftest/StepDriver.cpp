/*
 * Lets an outside script steer the running application by writing words into a file. start() arms
 * a timer that polls the file and hands each new text to a callback, which run() binds to apply().
 * apply() offers the step to the root controller first, then to the calendars, the prospect
 * screens and the reminder sheets; the first two end the search when they take it. The state
 * between ticks is the last text seen.
 */
#include "selftest/StepDriver.h"

#include "core/workspace/Store.h"
#include "pages/calendar/CalendarScreen.h"
#include "pages/prospects/PossibleCustomersScreen.h"
#include "pages/reminders/ReminderSheet.h"
#include "selftest/LaunchArguments.h"
#include "shell/RootController.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>

namespace quorvane {

namespace {

// A step is a word or a question; anything longer is not a step file.
constexpr qint64 largestStepFile = 64 * 1024;

// The file's text, trimmed; empty when it is missing, unreadable or not UTF-8.
QString readStep(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Stateless makes a character cut off at the end count as an error, so a file caught in the
    // middle of being written can be passed over until a later tick.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(file.read(largestStepFile));
    return utf8.hasError() ? QString() : text.trimmed();
}

// The widgets of one kind that stand now; guarded, as a step may close one of them.
template <class Widget>
QList<QPointer<Widget>> standing()
{
    QList<QPointer<Widget>> pages;
    // Hidden widgets are in this list too, so a caller that wants only what is on screen has to
    // ask.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* page = qobject_cast<Widget*>(widget))
            pages.append(page);
    }
    return pages;
}

// Returns whether the step was the root's.
bool applyToRoot(const QString& step, RootController& root)
{
    if (step.startsWith(u"page:")) {
        // Everything after the prefix is the page name: "page:Leads" sets "Leads".
        root.store().setPage(step.mid(5));
        return true;
    }
    if (step.startsWith(u"ask:")) {
        root.hub().ask(step.mid(4), root.crm(), root.store(), root.tenant());
        return true;
    }
    if (step == u"chat-close") {
        root.shell().setChatOpen(false);
        return true;
    }
    const bool last = step == u"expand-last";
    if (!last && step != u"expand-briefing")
        return false;
    const auto& chat = root.hub().chat();
    // Searches from the end, so the newest match wins. With a briefing followed by a line with
    // detail, "expand-last" opens the second and "expand-briefing" the first.
    const auto found = std::find_if(chat.rbegin(), chat.rend(), [last](const ChatLine& line) {
        return last ? line.detail.has_value() : line.kind == u"briefing";
    });
    if (found != chat.rend()) {
        // The set is copied, extended and handed back whole, so lines already expanded stay so.
        auto expanded = root.hub().expanded();
        expanded.insert(found->id);
        root.hub().setExpanded(expanded);
    }
    // The step counts as taken even when no line matched, so it is not offered to the other
    // screens.
    return true;
}

// A word that is none of these changes nothing, which is why apply() can pass on whatever is left
// over.
void applyToProspects(const QString& step, PossibleCustomersScreen& screen)
{
    const QString customers = QStringLiteral("Customers");
    if (step == u"select-ready") {
        screen.setTab(customers);
        screen.selectReady();
    } else if (step == u"compose") {
        screen.compose();
    } else if (step == u"queue-tab") {
        screen.setTab(QStringLiteral("Queue"));
    } else if (step == u"customers-tab") {
        screen.setTab(customers);
    }
}

} // namespace

QCoro::Task<bool> StepDriver::run(std::function<RootController*()> root)
{
    // The controller is asked for at each step rather than once, so it may be created, or be null,
    // after the timer starts.
    start(launchArguments(), std::chrono::seconds(1),
          [root = std::move(root)](const QString& step) { apply(step, root()); });
    // False even when the timer was started; the steps arrive later from the event loop.
    co_return false;
}

void StepDriver::start(const QStringList& arguments, std::chrono::milliseconds interval, Apply apply)
{
    static bool started = false;
    if (started || !arguments.contains(QStringLiteral("--qa-mock")))
        return;
    const qsizetype at = arguments.indexOf(QStringLiteral("--qa-steps"));
    // The option needs a value after it: at index 3 of 4 arguments there is none and nothing
    // starts.
    if (at < 0 || at + 1 >= arguments.size())
        return;
    // Set only once the arguments are complete, so a call without them does not use up the single
    // start.
    started = true;
    // A relative folder is taken from the current directory: "qa" under "/tmp" gives
    // "/tmp/qa/step.txt".
    const QString path =
        QDir(QDir::current().absoluteFilePath(arguments.at(at + 1))).filePath(QStringLiteral("step.txt"));
    // The application owns the timer, and the timer as context ends the connection with it.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, timer, [path, apply = std::move(apply), last = QString()]() mutable {
        const QString text = readStep(path);
        // Emptying the file keeps the last step: writing it again afterwards posts nothing.
        if (text.isEmpty() || text == last)
            return;
        // Remembered before the step runs, so a step that spins the event loop is not started
        // again by the next tick. The whole text is compared: "compose#2" after "compose#1" is
        // new, and both run "compose".
        last = text;
        // The part after "#" only makes a repeated step a new text; it is not part of the step.
        apply(text.section(u'#', 0, 0));
    });
    timer->start();
}

void StepDriver::apply(const QString& step, RootController* root)
{
    // Without a controller, root steps fall through and match nothing below, while steps for the
    // screens still work.
    if (root && applyToRoot(step, *root))
        return;
    if (const std::optional<QString> mode = calendarMode(step)) {
        for (const QPointer<CalendarScreen>& calendar : standing<CalendarScreen>()) {
            // Calendars that are not showing keep their mode.
            if (calendar && calendar->isVisible())
                calendar->setMode(*mode);
        }
        return;
    }
    for (const QPointer<PossibleCustomersScreen>& screen : standing<PossibleCustomersScreen>()) {
        // Unlike the calendars, these screens get the step whether visible or not.
        if (screen)
            applyToProspects(step, *screen);
    }
    if (step == u"confirm-queue") {
        for (const QPointer<ReminderSheet>& sheet : standing<ReminderSheet>()) {
            if (sheet)
                sheet->queue();
        }
    }
}

std::optional<QString> StepDriver::calendarMode(const QString& step)
{
    if (!step.startsWith(u"cal-"))
        return std::nullopt;
    // Any other word with the prefix means the week: "cal-week" and "cal-x" both give "Week".
    return step == u"cal-month" ? QStringLiteral("Month") : QStringLiteral("Week");
}

} // namespace quorvane
