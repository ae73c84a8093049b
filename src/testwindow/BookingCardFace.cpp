/*
 * Measures and paints a booking card made of three lines of text. textWidths() takes the unwrapped
 * widths through the Metrics cache, and height() and paint() turn them into line counts by the
 * same rule, so a card of the measured height fits what is painted. The widget keeps its own copy
 * of the booking and the widths, and calls the same static functions a caller without a widget can
 * use.
 */
#include "testwindow/BookingCardFace.h"

#include "kit/Colors.h"
#include "platform/Font.h"
#include "testwindow/SmoothCalendar.h"

#include <QFontMetricsF>
#include <QPainter>

#include <array>

namespace quorvane {

namespace {

constexpr int textSize = 12;
constexpr int mostLines = 2;
constexpr int hintWidth = 160;
constexpr qreal cornerRadius = 6;
const QColor green = QColor::fromRgbF(0.2f, 0.78f, 0.35f);

struct Line {
    QString text;
    bool bold;
};

// The bold name must stay first: height() takes index 0 as the bold line, while paint() reads the
// flag.
std::array<Line, 3> lines(const CRMBooking& booking)
{
    return {Line{booking.name.value_or(QStringLiteral("Customer")), true},
            Line{booking.service.value_or(QStringLiteral("Appointment")), false},
            Line{booking.status.value_or(QStringLiteral("Requested")), false}};
}

// A text wider than its room wraps onto a second line, and is cut after that one.
int lineCount(qreal textWidth, int room) { return textWidth <= room ? 1 : mostLines; }

} // namespace

// The spacings are read from the two fonts, which are declared before them and so are initialised
// first.
BookingCardFace::Metrics::Metrics()
    : m_plain(appFont(textSize))
    , m_bold(appFont(textSize, QFont::Bold))
    , m_plainSpacing(QFontMetrics(m_plain).lineSpacing())
    , m_boldSpacing(QFontMetrics(m_bold).lineSpacing())
{
}

// Bold and plain widths are kept in separate tables because the same text measures differently in
// each font.
qreal BookingCardFace::Metrics::width(const QString& text, bool bold)
{
    QHash<QString, qreal>& known = bold ? m_boldWidths : m_plainWidths;
    const auto found = known.constFind(text);
    if (found != known.cend())
        return *found;
    return *known.insert(text, QFontMetricsF(font(bold)).horizontalAdvance(text));
}

BookingCardFace::BookingCardFace(const CRMBooking& booking, Metrics& metrics, QWidget* parent)
    : QWidget(parent)
    , m_booking(booking)
    , m_metrics(metrics)
    , m_widths(textWidths(booking, metrics))
{
    // The widths are measured once, above, so later height queries need no text measuring.
    setObjectName(QStringLiteral("booking-card"));
}

BookingCardFace::TextWidths BookingCardFace::textWidths(const CRMBooking& booking, Metrics& metrics)
{
    const std::array<Line, 3> texts = lines(booking);
    TextWidths widths;
    for (size_t at = 0; at < texts.size(); ++at)
        widths[at] = metrics.width(texts[at].text, texts[at].bold);
    return widths;
}

int BookingCardFace::height(const TextWidths& widths, int width, const Metrics& metrics)
{
    // With a width of 160 the room is 148. Texts 100, 200 and 80 wide then take 1, 2 and 1 lines;
    // at a line spacing of 15 for both fonts the height is 12 + 6 + 60 = 78.
    const int room = width - 2 * padding;
    int total = 2 * padding + 2 * spacing;
    for (size_t at = 0; at < widths.size(); ++at)
        total += lineCount(widths[at], room) * metrics.lineSpacing(at == 0);
    return total;
}

void BookingCardFace::paint(QPainter& painter, const QRect& card, const CRMBooking& booking, const TextWidths& widths,
                            const Metrics& metrics)
{
    // The painter may be shared with other cards, so its pen, brush, font and hints are put back
    // at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::faded(SmoothCalendar::confirmed(booking) ? green : kit::blue, 0.2));
    painter.drawRoundedRect(QRectF(card), cornerRadius, cornerRadius);
    painter.setPen(kit::ink);
    const int room = card.width() - 2 * padding;
    int y = card.top() + padding;
    const std::array<Line, 3> texts = lines(booking);
    for (size_t at = 0; at < texts.size(); ++at) {
        const Line& line = texts[at];
        painter.setFont(metrics.font(line.bold));
        const QRect box(card.left() + padding, y, room, lineCount(widths[at], room) * metrics.lineSpacing(line.bold));
        painter.save();
        // Wrapping may produce more lines than the box has room for, and the clip cuts those off.
        // Intersecting keeps any clip the caller has already set.
        painter.setClipRect(box, Qt::IntersectClip);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line.text);
        painter.restore();
        y += box.height() + spacing;
    }
    painter.restore();
}

int BookingCardFace::heightForWidth(int width) const { return height(m_widths, width, m_metrics); }

QSize BookingCardFace::sizeHint() const { return {hintWidth, heightForWidth(hintWidth)}; }

void BookingCardFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_booking, m_widths, m_metrics);
}

} // namespace quorvane
