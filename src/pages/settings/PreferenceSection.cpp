/*
 * Builds the form for one settings tab and sends each user change to the autosave as a new draft.
 * The constructor picks a build method by tab name; that method fills its controls from the
 * current draft and connects them to edit(), which changes one field in a copy of the draft and
 * hands the copy back. Data flows one way after that: the controls do not follow later changes of
 * the draft, so the owner has to make a new section when the draft is replaced. The server's gap
 * caption on "Leads" is the exception that updates itself, from the account snapshot.
 */
#include "pages/settings/PreferenceSection.h"

#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/DateTexts.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/SegmentedPicker.h"
#include "pages/catalogue/CatalogueSheetParts.h"
#include "pages/settings/PreferenceRules.h"
#include "pages/settings/PreferencesAutosave.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QLabel* secondaryText(const QString& text, qreal size, QWidget* parent)
{
    QLabel* label = kit::label(text, appFont(size), kit::color(Tint::Secondary), parent);
    label->setWordWrap(true);
    return label;
}

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    return kit::label(text, appFont(13, QFont::Bold), kit::ink, parent);
}

// Puts a caption before a control and keeps both at the left with a trailing stretch. The returned
// row has no parent, so the caller must add it to a layout, which then owns it.
QHBoxLayout* titled(const QString& title, QWidget* control, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(kit::label(title, appFont(13), kit::ink, parent));
    row->addWidget(control);
    row->addStretch(1);
    return row;
}

} // namespace

PreferenceSection::PreferenceSection(const QString& tab, PreferencesAutosave& autosave, CRM& crm, QWidget* parent)
    : QWidget(parent)
    , m_autosave(autosave)
{
    // Installed before any build method runs, because each of them fetches it through layout() and
    // casts it to QVBoxLayout without a check.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // "Stats" has no test of its own: it shares the last branch with every name not listed here.
    if (tab == u"Leads")
        buildLeads(crm);
    else if (tab == u"Tevo")
        buildTevo();
    else if (tab == u"Calendar")
        buildCalendar();
    else if (tab == u"Calls")
        buildCalls();
    else
        buildStats();
}

void PreferenceSection::edit(const Edit& change)
{
    // The copy is taken at the moment of the edit, not when the form was built, so changes made
    // earlier through other controls are kept.
    AgentPreferences draft = m_autosave.draft();
    change(draft);
    m_autosave.setDraft(draft);
}

// A stepper row: the label with its number, and "−"/"+" buttons that move along the grid only.
static QWidget* stepper(const QString& name, const std::function<QString(qint64)>& text, qint64 value,
                        const preferences::Stepper& grid, const std::function<void(qint64)>& set, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The starting value is shown as it is, even when it lies off the grid or outside the range;
    // it moves onto the grid with the first click.
    QLabel* label = kit::label(text(value), appFont(13), kit::ink, row);
    label->setObjectName(name + QStringLiteral("-label"));
    auto* down = new QToolButton(row);
    down->setObjectName(name + QStringLiteral("-down"));
    down->setText(QStringLiteral("−"));
    auto* up = new QToolButton(row);
    up->setObjectName(name + QStringLiteral("-up"));
    up->setText(QStringLiteral("+"));
    layout->addWidget(label);
    layout->addWidget(down);
    layout->addWidget(up);
    layout->addStretch(1);
    // Both buttons hold their own copy of the move lambda, so the number is shared through a
    // pointer. With a plain captured value, "+" and "−" would each count from their own number.
    auto current = std::make_shared<qint64>(value);
    // Everything is captured by copy, the grid and both callbacks included, because the clicks
    // come long after this function's arguments are gone. At the end of the range the value stays
    // put, yet set is still called with it: "+" at 600 seconds sets 600 again.
    const auto move = [=](bool upward) {
        *current = preferences::stepped(*current, upward, grid);
        label->setText(text(*current));
        set(*current);
    };
    QObject::connect(down, &QToolButton::clicked, row, [=] { move(false); });
    QObject::connect(up, &QToolButton::clicked, row, [=] { move(true); });
    return row;
}

static QCheckBox* toggle(const QString& text, bool on, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    // Set here, before the caller connects to toggled, so the starting state is not taken for an
    // edit.
    box->setChecked(on);
    box->setFont(appFont(13));
    return box;
}

// A picker over `values`, each shown by `text`, the current one chosen.
static QComboBox* picker(const QString& name, const QList<qint64>& values, qint64 value,
                         const std::function<QString(qint64)>& text, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    // The number travels as item data beside its text, and the handlers read it back with
    // currentData(), so the wording can change without touching what is stored.
    for (qint64 v : values)
        combo->addItem(text(v), v);
    // A value missing from the list gives index -1, which leaves the box with nothing chosen. A
    // slot of 50 minutes, for example, shows as blank, and the draft keeps 50 until the user picks
    // an entry.
    combo->setCurrentIndex(int(values.indexOf(value)));
    return combo;
}

void PreferenceSection::buildLeads(CRM& crm)
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    // This reference serves only to fill the controls while the form is built. The handlers do not
    // capture it; they go through edit(), which asks the autosave for the draft again.
    const AgentPreferences& draft = m_autosave.draft();
    auto* mode = new SegmentedPicker({QStringLiteral("Manual"), QStringLiteral("Automatic")}, 220, this);
    mode->setObjectName(QStringLiteral("pref-contact-mode"));
    // The picker's order carries the meaning: index 0 is manual and 1 is automatic, both here and
    // in the handler below.
    mode->setCurrent(draft.automaticContact ? 1 : 0);
    connect(mode, &SegmentedPicker::chosen, this,
            [this](int index) { edit([&](AgentPreferences& p) { p.automaticContact = index == 1; }); });
    column->addLayout(titled(QStringLiteral("Contact existing customers"), mode, this));
    column->addWidget(stepper(
        QStringLiteral("pref-annual-limit"),
        [](qint64 n) { return QStringLiteral("Maximum contacts per customer per year: %1").arg(n); },
        draft.annualContactLimit, preferences::annualContacts,
        [this](qint64 n) { edit([&](AgentPreferences& p) { p.annualContactLimit = n; }); }, this));
    column->addWidget(stepper(
        QStringLiteral("pref-contact-days"),
        [](qint64 n) { return QStringLiteral("Minimum days between contacts: %1").arg(n); }, draft.minimumContactDays,
        preferences::contactDays, [this](qint64 n) { edit([&](AgentPreferences& p) { p.minimumContactDays = n; }); },
        this));
    // The 3 and the 90 are fixed text, not read from the draft or the stepper ranges, so a change
    // of defaults has to be repeated here.
    column->addWidget(
        secondaryText(QStringLiteral("Default: at most 3 contacts per year, at least 90 days apart. "
                                     "Sending stays off in this version, so Automatic only marks who is eligible."),
                      13, this));
    QLabel* gap = secondaryText(QString(), 11, this);
    gap->setObjectName(QStringLiteral("pref-server-gap"));
    column->addWidget(gap);
    // Takes the rules from the current snapshot each time it runs. The label is hidden when there
    // is no caption, so that it takes no room in the column.
    const auto showGap = [gap, &crm] {
        gap->setText(preferences::serverGapCaption(crm.refresher().snapshot().liveRules));
        gap->setVisible(!gap->text().isEmpty());
    };
    // The label is the context object, so the connection ends when the label is deleted along with
    // the form, and a later snapshot cannot reach a dead label.
    connect(&crm.refresher(), &Refresher::snapshotChanged, gap, showGap);
    // The signal reports only later snapshots, so the one already present has to be shown by hand.
    showGap();
}

void PreferenceSection::buildTevo()
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    const AgentPreferences& draft = m_autosave.draft();
    auto* name = new QLineEdit(draft.name, this);
    name->setObjectName(QStringLiteral("pref-name"));
    name->setPlaceholderText(QStringLiteral("Assistant name"));
    // textEdited fires for the user's typing but not for text set by code, and each keystroke
    // updates the draft.
    connect(name, &QLineEdit::textEdited, this,
            [this](const QString& text) { edit([&](AgentPreferences& p) { p.name = text; }); });
    column->addWidget(name);

    auto* tone = new QComboBox(this);
    tone->setObjectName(QStringLiteral("pref-tone"));
    tone->addItems(preferences::tones());
    // The tone is matched by its full text; one that is not in the list gives -1 and leaves the
    // box blank without changing the draft.
    tone->setCurrentIndex(int(preferences::tones().indexOf(draft.tone)));
    // activated fires only when the user picks an entry, so setting the index from code does not
    // count as an edit.
    connect(tone, &QComboBox::activated, this,
            [this, tone] { edit([&](AgentPreferences& p) { p.tone = tone->currentText(); }); });
    column->addLayout(titled(QStringLiteral("Tone"), tone, this));

    column->addWidget(boldLabel(QStringLiteral("Greeting"), this));
    auto* greeting = new QPlainTextEdit(this);
    greeting->setObjectName(QStringLiteral("pref-greeting"));
    // Filled before the connection below, because textChanged also fires for text set by code; the
    // other way round, merely opening the tab would write to the draft.
    greeting->setPlainText(draft.greeting);
    greeting->setFixedHeight(100);
    greeting->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 8px; padding: 8px; }")
                                .arg(kit::hairline.name()));
    connect(greeting, &QPlainTextEdit::textChanged, this,
            [this, greeting] { edit([&](AgentPreferences& p) { p.greeting = greeting->toPlainText(); }); });
    column->addWidget(greeting);
}

// The hour picker of the opening hours: every quarter hour from 00:00 to 24:00.
static QComboBox* hourPicker(const QString& name, qint64 value, QWidget* parent)
{
    // The value is in minutes from midnight and must be a quarter hour to be found: 540 selects
    // "09:00", while 545 selects nothing.
    return picker(name, preferences::hourValues(), value, preferences::hourText, parent);
}

void PreferenceSection::buildCalendar()
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    const AgentPreferences& draft = m_autosave.draft();
    column->addWidget(boldLabel(QStringLiteral("Working days"), this));
    auto* days = new QHBoxLayout;
    const DateTexts dates;
    for (qint64 day = 1; day <= 7; ++day) {
        // Qt numbers weekdays from Monday = 1; the preferences count from Sunday = 1.
        const int qtDay = day == 1 ? 7 : int(day - 1);
        // Only the caption uses Qt's number: day 1 asks for weekday 7, Sunday, and day 7 for
        // weekday 6, Saturday. The object name, the checked state and the stored value all keep
        // the count from Sunday.
        auto* button = new QPushButton(dates.weekday(qtDay), this);
        button->setObjectName(QStringLiteral("pref-day-%1").arg(day));
        // Comes before setChecked, which has no effect on a button that is not checkable. The
        // state is then set before toggled is connected, since that signal fires for changes from
        // code too.
        kit::makeToggle(button);
        button->setChecked(draft.workingDays.contains(day));
        connect(button, &QPushButton::toggled, this, [this, day](bool on) {
            // Works on the list in the fresh copy of the draft, so several days clicked one after
            // another add up instead of each starting from the list the form opened with.
            edit([&](AgentPreferences& p) { p.workingDays = preferences::toggledDay(p.workingDays, day, on); });
        });
        days->addWidget(button);
    }
    days->addStretch(1);
    column->addLayout(days);

    auto* hours = new QHBoxLayout;
    QComboBox* opens = hourPicker(QStringLiteral("pref-opens"), draft.opensAt, this);
    QComboBox* closes = hourPicker(QStringLiteral("pref-closes"), draft.closesAt, this);
    // The two pickers write separate fields, each in minutes from midnight: choosing "09:00"
    // stores 540, and "24:00" stores 1440.
    connect(opens, &QComboBox::activated, this,
            [this, opens] { edit([&](AgentPreferences& p) { p.opensAt = opens->currentData().toLongLong(); }); });
    connect(closes, &QComboBox::activated, this,
            [this, closes] { edit([&](AgentPreferences& p) { p.closesAt = closes->currentData().toLongLong(); }); });
    hours->addWidget(kit::label(QStringLiteral("Opens"), appFont(13), kit::ink, this));
    hours->addWidget(opens);
    hours->addSpacing(16);
    hours->addWidget(kit::label(QStringLiteral("Closes"), appFont(13), kit::ink, this));
    hours->addWidget(closes);
    hours->addStretch(1);
    column->addLayout(hours);

    QComboBox* slot = picker(
        QStringLiteral("pref-slot"), preferences::slotLengths(), draft.slotMinutes,
        [](qint64 n) { return QStringLiteral("%1 minutes").arg(n); }, this);
    connect(slot, &QComboBox::activated, this,
            [this, slot] { edit([&](AgentPreferences& p) { p.slotMinutes = slot->currentData().toLongLong(); }); });
    column->addLayout(titled(QStringLiteral("Appointment slot"), slot, this));

    auto* zone = new QLineEdit(draft.timezone, this);
    zone->setObjectName(QStringLiteral("pref-timezone"));
    zone->setPlaceholderText(QStringLiteral("Timezone (IANA name)"));
    connect(zone, &QLineEdit::textEdited, this,
            [this](const QString& text) { edit([&](AgentPreferences& p) { p.timezone = text; }); });
    column->addWidget(zone);
}

void PreferenceSection::buildCalls()
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    const AgentPreferences& draft = m_autosave.draft();
    // Shown switched off and unbound: this app never takes over the phone line.
    QCheckBox* answer = toggle(QString(), false, this);
    answer->setObjectName(QStringLiteral("pref-auto-answer"));
    answer->setEnabled(false);
    // QCheckBox does not wrap its own text, so the box is made with an empty one and the long
    // sentence is passed here, together with the box's font.
    column->addLayout(kit::wrappingCheckBox(answer,
                                            QStringLiteral("Auto-answer incoming calls (Tevo's phone line already "
                                                           "answers; this app never takes over the line)"),
                                            answer->font(), kit::color(Tint::Secondary)));

    // Makes a check box tied to one boolean preference. The starting state and the member pointer
    // are passed separately, so each call must name the same field in both; otherwise the box
    // would show one setting and change another.
    const auto bound = [&](const QString& name, const QString& text, bool on, bool AgentPreferences::*field) {
        QCheckBox* box = toggle(text, on, this);
        box->setObjectName(name);
        // Captures the member pointer by value, unlike the outer lambda, which captures by
        // reference and is used only while this method runs. The box can be clicked long after
        // that.
        connect(box, &QCheckBox::toggled, this,
                [this, field](bool value) { edit([&](AgentPreferences& p) { p.*field = value; }); });
        return box;
    };
    column->addWidget(bound(QStringLiteral("pref-record"), QStringLiteral("Record after greeting"),
                            draft.recordAfterGreeting, &AgentPreferences::recordAfterGreeting));
    column->addWidget(stepper(
        QStringLiteral("pref-call-seconds"),
        [](qint64 n) { return QStringLiteral("Maximum call duration: %1 seconds").arg(n); }, draft.maxCallSeconds,
        preferences::callSeconds, [this](qint64 n) { edit([&](AgentPreferences& p) { p.maxCallSeconds = n; }); },
        this));
    column->addWidget(bound(QStringLiteral("pref-hide-prices"), QStringLiteral("Hide prices"), draft.hidePrices,
                            &AgentPreferences::hidePrices));
    column->addWidget(bound(QStringLiteral("pref-explain"), QStringLiteral("Explain services"), draft.explainServices,
                            &AgentPreferences::explainServices));
    column->addWidget(bound(QStringLiteral("pref-book"), QStringLiteral("Book appointments"), draft.bookAppointments,
                            &AgentPreferences::bookAppointments));
    // Like auto-answer, it is disabled and has no handler, so neither box reads or changes the
    // draft.
    QCheckBox* outbound = toggle(QStringLiteral("Outbound calling"), false, this);
    outbound->setObjectName(QStringLiteral("pref-outbound"));
    outbound->setEnabled(false);
    column->addWidget(outbound);

    auto* off = new QHBoxLayout;
    const QColor secondary = kit::color(Tint::Secondary);
    auto* icon = new QLabel(this);
    icon->setPixmap(IconRegistry::standard().pixmap(QStringLiteral("phone.down.fill"), 14, secondary));
    off->addWidget(icon);
    // The stretch gives the text the rest of the row, so it wraps within that width beside the
    // icon.
    off->addWidget(
        secondaryText(QStringLiteral("Outbound calling and auto-answer are switched off in this version."), 13, this),
        1);
    column->addLayout(off);
    column->addWidget(
        secondaryText(QStringLiteral("These preferences are saved on this computer. Your Quorvane client login "
                                     "can't change the live phone agent's settings yet; Quorvane applies "
                                     "them on the server."),
                      11, this));
}

void PreferenceSection::buildStats()
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    const AgentPreferences& draft = m_autosave.draft();
    // Offers 7, 30, 90 and 365 days and stores the number of the chosen entry, not its "Last 30
    // days" text.
    QComboBox* range = picker(
        QStringLiteral("pref-stats-days"), preferences::statsPeriods(), draft.statsDays,
        [](qint64 n) { return QStringLiteral("Last %1 days").arg(n); }, this);
    connect(range, &QComboBox::activated, this,
            [this, range] { edit([&](AgentPreferences& p) { p.statsDays = range->currentData().toLongLong(); }); });
    column->addLayout(titled(QStringLiteral("Default date range"), range, this));
    QComboBox* currency = sheet::currencyPicker(this);
    currency->setObjectName(QStringLiteral("pref-currency"));
    sheet::pickCurrency(currency, draft.currency);
    // Unlike the date range, the currency is stored as the visible text of the entry, and
    // pickCurrency above is given that same text when the form is built again. Changing how
    // entries are worded would therefore change what is saved.
    connect(currency, &QComboBox::activated, this,
            [this, currency] { edit([&](AgentPreferences& p) { p.currency = currency->currentText(); }); });
    column->addLayout(titled(QStringLiteral("Default catalogue currency"), currency, this));
    column->addWidget(
        secondaryText(QStringLiteral("Currency is shown for every item. Changing this default does not "
                                     "convert existing prices. Charts use loaded account records on Stats."),
                      13, this));
}

} // namespace quorvane
