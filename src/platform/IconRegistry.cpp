/*
 * Turns symbol names into tinted pixmaps and icons. A name goes through the table to a drawing's
 * base name, the locator turns that into the path of an SVG file, and pixmap() renders the file,
 * tints it and keeps the result in QPixmapCache, which the whole application shares. What is
 * missing degrades in steps: first the fallback drawing, then a null pixmap. Because of the
 * pixmaps and their cache, drawing needs a running QGuiApplication and belongs on the main thread,
 * while the table and the paths need neither.
 */
#include "platform/IconRegistry.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace quorvane {

IconRegistry::IconRegistry(ResourceLocator locator)
    : m_locator(std::move(locator))
{
}

const IconRegistry& IconRegistry::standard()
{
    // Made at the first call rather than at program start, so the standard folders are not asked
    // for before someone needs a symbol.
    static const IconRegistry registry(ResourceLocator::standard());
    return registry;
}

// The values are bare base names because drawingPath() adds the folder and the extension. A name
// entered here without its file still draws, but as the fallback.
const QHash<QString, QString>& IconRegistry::table()
{
    // Filled and outlined forms share a drawing where one reads as well as the other.
    static const QHash<QString, QString> names = {
        {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("arrows-cycle")},
        {QStringLiteral("arrow.up.circle.fill"), QStringLiteral("arrow-up-circle")},
        {QStringLiteral("arrow.up.right"), QStringLiteral("arrow-up-right")},
        {QStringLiteral("arrow.up.right.circle.fill"), QStringLiteral("arrow-up-right-circle")},
        {QStringLiteral("bolt.horizontal.circle.fill"), QStringLiteral("bolt-circle")},
        {QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("bubbles")},
        {QStringLiteral("bubble.left.and.bubble.right.fill"), QStringLiteral("bubbles")},
        {QStringLiteral("bubble.left.and.text.bubble.right.fill"), QStringLiteral("bubbles-text")},
        {QStringLiteral("building.2"), QStringLiteral("building")},
        {QStringLiteral("calendar"), QStringLiteral("calendar")},
        {QStringLiteral("calendar.badge.clock"), QStringLiteral("calendar-clock")},
        {QStringLiteral("cat.fill"), QStringLiteral("cat")},
        {QStringLiteral("chart.xyaxis.line"), QStringLiteral("chart-line")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("check-circle")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("check-circle-fill")},
        {QStringLiteral("checkmark.seal"), QStringLiteral("check-seal")},
        {QStringLiteral("checkmark.square.fill"), QStringLiteral("check-square")},
        {QStringLiteral("chevron.down"), QStringLiteral("chevron-down")},
        {QStringLiteral("chevron.left"), QStringLiteral("chevron-left")},
        {QStringLiteral("chevron.right"), QStringLiteral("chevron-right")},
        {QStringLiteral("chevron.up"), QStringLiteral("chevron-up")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("copy")},
        {QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("doc-search")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("warning")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("warning-fill")},
        {QStringLiteral("externaldrive.connected.to.line.below"), QStringLiteral("drive")},
        {QStringLiteral("gearshape"), QStringLiteral("gear")},
        {QStringLiteral("gearshape.fill"), QStringLiteral("gear")},
        {QStringLiteral("globe"), QStringLiteral("globe")},
        {QStringLiteral("hand.raised.fill"), QStringLiteral("hand")},
        {QStringLiteral("info.circle"), QStringLiteral("info")},
        {QStringLiteral("line.3.horizontal.decrease.circle"), QStringLiteral("filter")},
        {QStringLiteral("link"), QStringLiteral("link")},
        {QStringLiteral("link.circle.fill"), QStringLiteral("link-circle")},
        {QStringLiteral("list.bullet.rectangle"), QStringLiteral("list")},
        {QStringLiteral("lock.fill"), QStringLiteral("lock")},
        {QStringLiteral("lock.shield"), QStringLiteral("shield")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("search")},
        {QStringLiteral("megaphone"), QStringLiteral("megaphone")},
        {QStringLiteral("megaphone.fill"), QStringLiteral("megaphone")},
        {QStringLiteral("minus.circle"), QStringLiteral("minus-circle")},
        {QStringLiteral("moon.zzz.fill"), QStringLiteral("moon")},
        {QStringLiteral("paperplane"), QStringLiteral("paperplane")},
        {QStringLiteral("paperplane.fill"), QStringLiteral("paperplane")},
        {QStringLiteral("person.2"), QStringLiteral("people")},
        {QStringLiteral("person.3.fill"), QStringLiteral("people")},
        {QStringLiteral("person.badge.plus"), QStringLiteral("person-plus")},
        {QStringLiteral("person.crop.circle.badge.checkmark"), QStringLiteral("person-check")},
        {QStringLiteral("person.crop.circle.badge.plus"), QStringLiteral("person-plus")},
        {QStringLiteral("person.crop.rectangle.stack"), QStringLiteral("person-cards")},
        {QStringLiteral("person.fill"), QStringLiteral("person")},
        {QStringLiteral("phone"), QStringLiteral("phone")},
        {QStringLiteral("phone.fill"), QStringLiteral("phone")},
        {QStringLiteral("phone.arrow.down.left"), QStringLiteral("phone-in")},
        {QStringLiteral("phone.arrow.down.left.fill"), QStringLiteral("phone-in")},
        {QStringLiteral("phone.arrow.up.right"), QStringLiteral("phone-out")},
        {QStringLiteral("phone.arrow.up.right.fill"), QStringLiteral("phone-out")},
        {QStringLiteral("phone.badge.waveform"), QStringLiteral("phone-wave")},
        {QStringLiteral("phone.down"), QStringLiteral("phone-down")},
        {QStringLiteral("phone.down.fill"), QStringLiteral("phone-down")},
        {QStringLiteral("play.circle.fill"), QStringLiteral("play-circle")},
        {QStringLiteral("play.fill"), QStringLiteral("play")},
        {QStringLiteral("plus"), QStringLiteral("plus")},
        {QStringLiteral("point.3.connected.trianglepath.dotted"), QStringLiteral("nodes")},
        {QStringLiteral("server.rack"), QStringLiteral("server")},
        {QStringLiteral("shippingbox"), QStringLiteral("box")},
        {QStringLiteral("shippingbox.fill"), QStringLiteral("box")},
        {QStringLiteral("sidebar.right"), QStringLiteral("sidebar")},
        {QStringLiteral("sparkles"), QStringLiteral("sparkles")},
        {QStringLiteral("square"), QStringLiteral("square")},
        {QStringLiteral("stop.circle.fill"), QStringLiteral("stop-circle")},
        {QStringLiteral("stop.fill"), QStringLiteral("stop")},
        {QStringLiteral("sun.max.fill"), QStringLiteral("sun")},
        {QStringLiteral("tag"), QStringLiteral("tag")},
        {QStringLiteral("tag.fill"), QStringLiteral("tag")},
        {QStringLiteral("testtube.2"), QStringLiteral("testtubes")},
        {QStringLiteral("text.quote"), QStringLiteral("quote")},
        {QStringLiteral("trash"), QStringLiteral("trash")},
        {QStringLiteral("tray"), QStringLiteral("tray")},
        {QStringLiteral("tray.and.arrow.down"), QStringLiteral("tray-in")},
        {QStringLiteral("tray.and.arrow.down.fill"), QStringLiteral("tray-in")},
        {QStringLiteral("tray.full.fill"), QStringLiteral("tray-full")},
        {QStringLiteral("waveform"), QStringLiteral("waveform")},
        {QStringLiteral("wrench.adjustable"), QStringLiteral("wrench")},
        {QStringLiteral("wrench.and.screwdriver"), QStringLiteral("tools")},
        {QStringLiteral("wrench.and.screwdriver.fill"), QStringLiteral("tools")},
        {QStringLiteral("xmark"), QStringLiteral("xmark")},
    };
    return names;
}

QString IconRegistry::drawingPath(const QString& symbol) const
{
    // "phone.fill" gives "phone" and so "icons/phone.svg"; a name outside the table gives the
    // fallback's base name at once.
    const QString drawing = table().value(symbol, fallbackDrawing());
    const QString path = m_locator.file(QStringLiteral("icons/%1.svg").arg(drawing));
    // Covers a name that is in the table but whose file is not found. The second test spares
    // looking for the fallback twice when it was itself the missing file.
    if (path.isEmpty() && drawing != fallbackDrawing())
        return m_locator.file(QStringLiteral("icons/%1.svg").arg(fallbackDrawing()));
    return path;
}

QPixmap IconRegistry::pixmap(const QString& symbol, int size, const QColor& tint, qreal devicePixelRatio) const
{
    const QString path = drawingPath(symbol);
    if (path.isEmpty())
        return {};
    // Views draw the same few symbols over and over (a card per row); each is read and drawn once.
    const QString key = QStringLiteral("symbol|%1|%2|%3|%4").arg(path).arg(size).arg(tint.rgba()).arg(devicePixelRatio);
    // The key holds everything the pixels depend on; leaving out size, tint or ratio would hand
    // back a picture made for another request. It uses the path, not the symbol, so "phone" and
    // "phone.fill" share one entry.
    QPixmap cached;
    // The cache may drop entries to stay within its limit, so a miss for a picture drawn earlier
    // is normal and simply draws it again.
    if (QPixmapCache::find(key, &cached))
        return cached;
    QSvgRenderer renderer(path);
    // Failures are not cached, so a file that cannot be read as SVG is tried again at the next
    // request.
    if (!renderer.isValid())
        return {};
    // Size is in logical pixels and the pixmap in device pixels: 16 at a ratio of 1.5 makes 24.
    // The lower bound of 1 keeps a size of 0 from making a null pixmap, which cannot be painted
    // on.
    const int device = qMax(1, qRound(size * devicePixelRatio));
    QPixmap result(device, device);
    // A new pixmap's content is undefined, and the tinting below relies on zero alpha wherever the
    // drawing leaves nothing.
    result.fill(Qt::transparent);
    {
        // The drawings are black shapes; the tint replaces their colour and keeps their coverage.
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        // A drawing that is not square keeps its proportions inside the square instead of being
        // stretched.
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&painter, QRectF(0, 0, device, device));
        // SourceIn multiplies the fill by the alpha already there, so it has to follow the
        // rendering. With an opaque tint, a fully covered pixel takes the tint whole, an edge
        // pixel of alpha 128 takes it at alpha 128, and an empty one stays empty.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(result.rect(), tint);
    }
    // Set only after painting: a painter on a pixmap with a ratio of 2 works in logical units, so
    // the 32-unit square of a 16-pixel symbol would cover 64 device pixels and be cut off.
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

// Holds the symbol at ratios 1 and 2 so that QIcon can pick the one that suits the screen. When
// nothing can be drawn both pixmaps are null, QIcon ignores them and the icon is null too.
QIcon IconRegistry::icon(const QString& symbol, int size, const QColor& tint) const
{
    QIcon result;
    result.addPixmap(pixmap(symbol, size, tint, 1.0));
    result.addPixmap(pixmap(symbol, size, tint, 2.0));
    return result;
}

} // namespace quorvane
