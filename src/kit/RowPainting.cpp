/*
 * Paints buttons, discs and wrapped text with a caller's QPainter, and builds the matching text
 * editor. The two small-button measuring functions share their font and spacing constants with the
 * code that paints, so a caller sizes a rectangle with them first and then passes it to
 * smallButton. wrappedText takes its lines from wrappedLines and only positions them. State kept
 * between calls lives outside, in Qt's global pixmap cache, which disc fills.
 */
#include "kit/RowPainting.h"

#include "kit/Colors.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>

namespace quorvane::rowpaint {

namespace {

// Width and painting both use these, so a change here moves the two together.
constexpr int symbolSize = 12;
constexpr int inset = 8;
constexpr int symbolGap = 5;

QFont buttonFont() { return appFont(12); }

} // namespace

// Looks the circle up in the pixmap cache and draws it there only on a miss. The key holds all
// that shapes the picture: width, height, colour with alpha, and pixel ratio.
void disc(QPainter* painter, const QRect& rect, const QColor& fill)
{
    const qreal ratio = painter->device()->devicePixelRatio();
    const QString key =
        QStringLiteral("disc|%1|%2|%3|%4").arg(rect.width()).arg(rect.height()).arg(fill.rgba()).arg(ratio);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        // The pixmap is made in device pixels and then tagged with the ratio: a 10 by 10 disc at
        // ratio 2 holds 20 by 20 pixels but still covers 10 by 10 in the painter's units.
        picture = QPixmap(rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        // A new pixmap's content is undefined, so the corners around the circle have to be
        // cleared.
        picture.fill(Qt::transparent);
        QPainter drawing(&picture);
        drawing.setRenderHint(QPainter::Antialiasing);
        drawing.setPen(Qt::NoPen);
        drawing.setBrush(fill);
        drawing.drawEllipse(QRect(QPoint(0, 0), rect.size()));
        // Painting must end before the pixmap is shared with the cache.
        drawing.end();
        QPixmapCache::insert(key, picture);
    }
    painter->drawPixmap(rect.topLeft(), picture);
}

int smallButtonWidth(const QString& title)
{
    // The fixed parts add up to 35, so a title 40 wide gives a button 75 wide.
    return inset + symbolSize + symbolGap + QFontMetrics(buttonFont()).horizontalAdvance(title) + inset + 2;
}

int smallButtonHeight() { return QFontMetrics(buttonFont()).height() + 6; }

void smallButton(QPainter* painter, const QRect& rect, const QString& symbol, const QString& title)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(kit::faded(Qt::white, 0.14), 1));
    painter->setBrush(kit::faded(Qt::white, 0.08));
    // The half-pixel inset puts the middle of the 1-wide pen on pixel centres, which keeps the
    // straight edges sharp and inside the rectangle.
    painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    // QRect::center() rounds down, hence the + 1: in a row from 0 to 19 the centre is 9, the icon
    // starts at 4 and leaves 4 free above and below.
    const QRect icon(rect.left() + inset, rect.center().y() - symbolSize / 2 + 1, symbolSize, symbolSize);
    painter->drawPixmap(icon, IconRegistry::standard().pixmap(symbol, symbolSize, kit::ink));
    painter->setFont(buttonFont());
    painter->setPen(kit::ink);
    painter->drawText(rect.adjusted(inset + symbolSize + symbolGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter->restore();
}

void iconButton(QPainter* painter, const QRect& rect, const QString& symbol, const QColor& tint)
{
    const QRect icon(rect.center().x() - symbolSize / 2 + 1, rect.center().y() - symbolSize / 2 + 1, symbolSize,
                     symbolSize);
    painter->drawPixmap(icon, IconRegistry::standard().pixmap(symbol, symbolSize, tint));
}

// Lets QTextLayout break the text until it runs out or `lines` is reached. The last permitted line
// takes all the remaining text, so that eliding sees there is more and can add the ellipsis. With
// `lines` at 0 the list is empty.
QStringList wrappedLines(const QString& text, const QFont& font, int width, int lines)
{
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    layout.beginLayout();
    while (out.size() < lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A line has no length until its width is set, so this comes before textLength().
        line.setLineWidth(width);
        const bool last = out.size() == lines - 1;
        QString piece = text.mid(line.textStart(), last ? -1 : line.textLength());
        // The remainder on the last line can span several paragraphs; it must become one line
        // before it is elided.
        piece.replace(u'\n', u' ');
        if (last)
            piece = metrics.elidedText(piece, Qt::ElideRight, width);
        out.append(piece.trimmed());
    }
    layout.endLayout();
    return out;
}

// Uses the left, top and width of `rect`; its height does not limit or clip the lines, so the
// caller picks `lines` to fit.
void wrappedText(QPainter* painter, const QRect& rect, const QFont& font, const QColor& colour, const QString& text,
                 int lines)
{
    const QFontMetrics metrics(font);
    painter->save();
    painter->setFont(font);
    painter->setPen(colour);
    int y = rect.top();
    for (const QString& piece : wrappedLines(text, font, rect.width(), lines)) {
        painter->drawText(QRect(rect.left(), y, rect.width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop, piece);
        y += metrics.lineSpacing();
    }
    painter->restore();
}

// Drops tags from the end until the name has its floor. With room 200, name 150, gap 5 and three
// tags of 40, the tags take 135 and leave 65, under the floor of 100; dropping one leaves 110, and
// 90 is returned. The list loses pointers only; the pixmaps are not deleted.
int keepNameBeside(QList<const QPixmap*>& tags, int gap, int nameWidth, int room)
{
    int width = 0;
    for (const QPixmap* tag : std::as_const(tags))
        width += gap + int(tag->deviceIndependentSize().width());
    const int floor = std::min(nameWidth, room / 2);
    while (!tags.isEmpty() && room - width < floor) {
        width -= gap + int(tags.last()->deviceIndependentSize().width());
        tags.removeLast();
    }
    return width;
}

QPlainTextEdit* textEditor(QWidget* parent, const QFont& font, const QColor& colour, const QColor& background,
                           int padding)
{
    auto* editor = new QPlainTextEdit(parent);
    // With no document margin, the style sheet's padding alone sets the text's distance from the
    // edge.
    editor->document()->setDocumentMargin(0);
    editor->setFont(font);
    editor->setTabChangesFocus(true);
    editor->setFrameShape(QFrame::NoFrame);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // name() without a format omits alpha, which makes the background opaque, while the text
    // colour keeps its alpha through HexArgb.
    editor->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; border-radius: 7px; padding: %2px; color: %3; }")
            .arg(background.name())
            .arg(padding)
            .arg(colour.name(QColor::HexArgb)));
    return editor;
}

} // namespace quorvane::rowpaint
