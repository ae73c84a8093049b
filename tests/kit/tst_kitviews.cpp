/*
 * Holds the kit's widgets and painters to what can be observed from outside: grabbed pixels,
 * geometry, visibility, label texts and callback counts. Drawing tests build the same picture
 * twice through one lambda, once by the route under test and once plainly, and compare the two. A
 * slot ending in _data fills a table, and Qt Test calls the slot it is named after once for each
 * row, which reads its values with QFETCH. Reduce motion is one setting shared by the process, so
 * a test that turns it on depends on cleanup() to leave the next one undisturbed.
 */
#include "kit/ACard.h"
#include "kit/ADrawer.h"
#include "kit/AEmpty.h"
#include "kit/AField.h"
#include "kit/ASkeleton.h"
#include "kit/BrandLogo.h"
#include "kit/CatPortrait.h"
#include "kit/Colors.h"
#include "kit/Panel.h"
#include "kit/PortraitImage.h"
#include "kit/RoundedBox.h"
#include "kit/RowPainting.h"
#include "kit/SkeletonRows.h"
#include "kit/WrappingLabel.h"
#include "platform/ReduceMotion.h"
#include "support/TestMain.h"

#include <QAbstractAnimation>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {
// A plain child to stand for a card's or a drawer's content.
QLabel* body(const QString& text = QStringLiteral("Body"))
{
    // Made without a parent, so the caller has to pass it to a widget or layout that adopts it.
    auto* label = new QLabel(text);
    // Tests find the label again by this name once a card, panel or column holds it.
    label->setObjectName(QStringLiteral("body"));
    return label;
}

// The search goes through nested children and takes hidden labels too, so a label that was built
// but not shown still counts in the lists compared below.
QStringList labelTexts(const QWidget& widget)
{
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}
} // namespace

class KitViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each test and each data row, also when a check failed and returned
    // early, so the setting cannot leak onward.
    void cleanup() { ReduceMotion::instance().set(false); }

    // Stretched from a piece just large enough for its corners, the shape is the one drawn whole.
    void roundedBoxStretchedIsDrawnWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<QColor>("outline");
        QTest::addColumn<qreal>("ratio");
        const QColor hairline(255, 255, 255, 30);
        QTest::newRow("a card") << QSize(600, 140) << qreal(16) << hairline << qreal(1);
        QTest::newRow("no outline") << QSize(400, 520) << qreal(14) << QColor(Qt::transparent) << qreal(1);
        // The corner ends in the middle of a pixel here, where a stretched middle could pick up
        // part of the curve.
        QTest::newRow("a half radius") << QSize(120, 40) << qreal(9.5) << hairline << qreal(1);
        QTest::newRow("twice the pixels") << QSize(300, 90) << qreal(14) << hairline << qreal(2);
        // Two corners of radius 14 need 28 in height and only 20 are there, so corner pieces
        // cannot be laid side by side; the result must still match.
        QTest::newRow("smaller than its corners") << QSize(30, 20) << qreal(14) << hairline << qreal(1);
    }
    void roundedBoxStretchedIsDrawnWhole()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, radius);
        QFETCH(QColor, outline);
        QFETCH(qreal, ratio);
        const RoundedBox::Look look{QColor(26, 28, 33), radius, outline};
        const auto drawn = [&](bool stretched) {
            // The image is sized in device pixels while the painting stays in logical ones: 300 ×
            // 90 at ratio 2 gives 600 × 180 pixels. The ratio must be set before the painter
            // begins, or the painter would not scale.
            QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            // A new QImage holds undefined pixels, and those outside the rounded corners are never
            // painted, so without this the comparison would read noise.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            if (stretched)
                RoundedBox::paintStretched(painter, size, look, ratio);
            else
                RoundedBox::paint(painter, QRectF(QPointF(0, 0), size), look);
            return image;
        };
        // Image equality is pixel for pixel with no tolerance, so a seam or a corner one level off
        // fails.
        QCOMPARE(drawn(true), drawn(false));
    }

    // A row's disc from its kept picture looks as the circle drawn in place, drawn again from the
    // picture as well as the first time.
    void discIsTheCircleDrawnInPlace_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QColor>("under");
        const QColor faint(10, 132, 255, 64);
        QTest::newRow("an avatar") << QSize(34, 34) << faint << qreal(1) << QColor(Qt::transparent);
        QTest::newRow("on a row") << QSize(34, 34) << faint << qreal(1) << QColor(26, 28, 33);
        QTest::newRow("twice the pixels") << QSize(28, 28) << faint << qreal(2) << QColor(26, 28, 33);
        QTest::newRow("opaque, odd size") << QSize(9, 9) << QColor(Qt::white) << qreal(1) << QColor(26, 28, 33);
    }
    void discIsTheCircleDrawnInPlace()
    {
        QFETCH(QSize, size);
        QFETCH(QColor, fill);
        QFETCH(qreal, ratio);
        QFETCH(QColor, under);
        // The disc stands 5 in and 3 down, and the image is 10 wider and 6 higher than the disc,
        // so a margin remains on all four sides. An avatar of 34 × 34 gets an image of 44 × 40,
        // and paint spilling past its place would be caught in that margin.
        const QRect place(QPoint(5, 3), size);
        const auto drawn = [&](bool kept) {
            QImage image((size + QSize(10, 6)) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(under);
            QPainter painter(&image);
            // Set for both ways of drawing; without it the reference circle would have hard steps
            // at its edge.
            painter.setRenderHint(QPainter::Antialiasing);
            if (kept) {
                rowpaint::disc(&painter, place, fill);
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(fill);
                painter.drawEllipse(place);
            }
            return image;
        };
        // One reference serves both rounds, so the second round is held to the plain circle and
        // not merely to the first round.
        const QImage inPlace = drawn(false);
        for (int round = 0; round < 2; ++round) {
            const QImage kept = drawn(true);
            int furthest = 0;
            for (int y = 0; y < kept.height(); ++y) {
                for (int x = 0; x < kept.width(); ++x) {
                    const QRgb a = kept.pixel(x, y);
                    const QRgb b = inPlace.pixel(x, y);
                    // Keeps the largest difference in a single channel over the whole image: 26,
                    // 28, 33 against 27, 28, 33 counts as 1, not as a sum.
                    furthest = std::max({furthest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                         std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                }
            }
            // Blended once more over an opaque row, an edge may round one level the other way.
            QVERIFY2(furthest <= (under.alpha() == 0 ? 0 : 1), qPrintable(QString::number(furthest)));
        }
    }

    void wrappingLabelMeasuresAsQLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one word") << u"Booked"_s;
        QTest::newRow("a sentence")
            << u"New lead · Jordan Avery asked about brakes, a tyre rotation and an oil change"_s;
        // Sixty letters without a space leave no word boundary to wrap at.
        QTest::newRow("one long word") << QString(60, u'W');
        QTest::newRow("lines") << u"first line\nsecond line, longer than the first one"_s;
    }
    // The same heights as a plain wrapped QLabel at widths asked in turns, as a layout asks them, and
    // again after the text, the font and the margins change.
    void wrappingLabelMeasuresAsQLabel()
    {
        QFETCH(QString, text);
        WrappingLabel measured;
        QLabel plain;
        plain.setWordWrap(true);
        // Gives back a bool and leaves the verifying to the caller, because a failing QVERIFY
        // inside would return from the lambda alone.
        const auto same = [&] {
            // 232 comes up three times and 199 twice, with other widths in between, so a
            // remembered height handed out for the wrong width shows as a difference.
            for (const int width : {232, 199, 249, 232, 90, 199, 232, 40})
                if (measured.heightForWidth(width) != plain.heightForWidth(width))
                    return false;
            return true;
        };
        // The cast gives both pointers one type, which the braced list needs. Going through QLabel
        // also means the changes use the base class's own setters.
        for (QLabel* label : {static_cast<QLabel*>(&measured), &plain})
            label->setText(text);
        QVERIFY(same());
        for (QLabel* label : {static_cast<QLabel*>(&measured), &plain})
            label->setText(text + u" and then some more words at the end"_s);
        QVERIFY(same());
        // Both labels get the same font object, so a difference in height can come only from the
        // measuring.
        QFont larger = plain.font();
        larger.setPixelSize(22);
        for (QLabel* label : {static_cast<QLabel*>(&measured), &plain})
            label->setFont(larger);
        QVERIFY(same());
        // The margins take 60 off the width: asked for 90, the text has 30 left, and asked for 40
        // it has none, which covers the case of no room at all.
        for (QLabel* label : {static_cast<QLabel*>(&measured), &plain})
            label->setContentsMargins(30, 0, 30, 0);
        QVERIFY(same());
    }

    void emptyFieldTakesNoSpace()
    {
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        // With no margins and no spacing, the y of the body is exactly the height the field above
        // it takes.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* empty = new AField(QStringLiteral("Email"), QString());
        layout->addWidget(empty);
        layout->addWidget(body());
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        // Asks outright for the field to appear: being hidden once at construction would not be
        // enough, as a later show() must not bring it back.
        empty->show();
        QVERIFY(!empty->isVisible());
        QCOMPARE(column.findChild<QLabel*>(QStringLiteral("body"))->y(), 0);

        // The value carries markup on purpose. A label left on automatic format would render it in
        // bold; plain text shows the characters as they were entered.
        AField filled(QStringLiteral("Vehicle"), QStringLiteral("2016 Civic <b>EX</b>"));
        // The caption is upper-cased in the text itself, not just through the font, since text()
        // is what is compared.
        QVERIFY(labelTexts(filled).contains(QStringLiteral("VEHICLE")));
        for (const QLabel* label : filled.findChildren<QLabel*>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void untitledCardsShowOnlyTheirContent()
    {
        ACard bare(QString(), QStringLiteral("ignored without a title"), 20, body());
        QCOMPARE(labelTexts(bare), QStringList{QStringLiteral("Body")});

        // Two labels are the title and the body: an empty subtitle must not leave an empty label
        // behind.
        ACard oneLine(QStringLiteral("Today"), QString(), 20, body());
        QCOMPARE(labelTexts(oneLine).size(), 2);

        Panel panel(QString(), body());
        QCOMPARE(labelTexts(panel), QStringList{QStringLiteral("Body")});
        // Content narrower than the card still sits at the leading edge, inside the padding.
        panel.resize(600, 200);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // x() is counted from the label's parent. The panel is 600 wide, far more than this short
        // text needs, so a centred body would sit well past 24.
        QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("body"))->x(), 24);
    }

    void emptyStateButtonOnlyWithAnAction()
    {
        AEmpty bare(QStringLiteral("tray"), QStringLiteral("Nothing here"), QStringLiteral("Come back later."));
        QVERIFY(!bare.findChild<QPushButton*>());

        // The callback holds a reference to this counter, so it is declared before the widget that
        // keeps the callback and outlives it.
        int runs = 0;
        AEmpty acting(QStringLiteral("tray"), QStringLiteral("Signed out"), QStringLiteral("Sign in to load."),
                      QStringLiteral("Sign in"), [&runs] { ++runs; });
        auto* button = acting.findChild<QPushButton*>();
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Sign in"));
        button->click();
        // Exactly one, so a button connected twice would fail here.
        QCOMPARE(runs, 1);
    }

    void escapeClosesAShownDrawerAlone()
    {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        layout->addWidget(field);
        int closes = 0;
        // The callback just counts and does not hide the drawer, which is why the same drawer can
        // be closed again further down.
        auto* drawer = new ADrawer(
            QStringLiteral("Jordan"), [&closes] { ++closes; }, body(), &window);
        layout->addWidget(drawer);
        // The window's own Escape, as the root view has one.
        auto* windowEscape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
        // When two active shortcuts share a key, Qt emits activatedAmbiguously instead of
        // activated. Watching both signals shows that the window's shortcut was not even a
        // candidate.
        QSignalSpy fired(windowEscape, &QShortcut::activated);
        QSignalSpy ambiguous(windowEscape, &QShortcut::activatedAmbiguously);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Focus is outside the drawer, so Escape has to reach it from elsewhere in the window.
        field->setFocus();
        QCOMPARE(drawer->width(), 430);

        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(closes, 1);
        QCOMPARE(fired.count(), 0);
        QCOMPARE(ambiguous.count(), 0);

        drawer->findChild<QToolButton*>(QStringLiteral("drawer-close"))->click();
        QCOMPARE(closes, 2);

        // Hidden, the drawer leaves Escape to the window.
        drawer->hide();
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(closes, 2);
        QCOMPARE(fired.count(), 1);
    }

    void thinkingPortraitStaysUprightUnderReduceMotion()
    {
        // Set before the portraits exist, so this covers construction under reduce motion;
        // switching it off below covers a portrait already made.
        ReduceMotion::instance().set(true);
        CatPortrait still(64, false);
        CatPortrait thinking(64, true);
        QVERIFY(thinking.pose().isIdentity());
        QCOMPARE(thinking.grab().toImage(), still.grab().toImage());
        QCOMPARE(thinking.accessibleName(), QStringLiteral("Tevo"));

        ReduceMotion::instance().set(false);
        QVERIFY(!thinking.pose().isIdentity());
        const QTransform pose = thinking.pose();
        // For a turn by a with scale s, m11 is s·cos a and m12 is s·sin a, so their hypotenuse
        // gives s back and their atan2 gives a. Here 1.03 and −3° make about 1.0286 and −0.0539.
        // With y pointing down, a negative angle leans the portrait counter-clockwise.
        QCOMPARE(std::hypot(pose.m11(), pose.m12()), 1.03);
        QCOMPARE(qRadiansToDegrees(std::atan2(pose.m12(), pose.m11())), -3.0);
    }

    // The face is scaled away from the window's building and taken at the first paint: the first picture
    // of a portrait shows the artwork, scaled once for every portrait of its size.
    void portraitShowsItsFaceFromTheFirstPaint()
    {
        const QImage face = kit::portraitFace(56).get();
        QVERIFY(!face.isNull());
        QCOMPARE(face.size(), QSize(56, 56));
        // Equal cache keys mean the same image data is shared; a second scaling would give equal
        // pixels under another key.
        QCOMPARE(kit::portraitFace(56).get().cacheKey(), face.cacheKey());
        CatPortrait portrait(64, false);
        const QImage shown = portrait.grab().toImage();
        // Over the glow, where the face is opaque, it shows as it is: centred, 4 points in.
        int compared = 0;
        // Every fifth pixel each way makes 12 × 12 samples of the 56 × 56 face, of which the fully
        // opaque ones are compared.
        for (int y = 0; y < face.height(); y += 5)
            for (int x = 0; x < face.width(); x += 5)
                if (face.pixelColor(x, y).alpha() == 255) {
                    QCOMPARE(shown.pixelColor(4 + x, 4 + y), face.pixelColor(x, y));
                    ++compared;
                }
        // Guards the loop itself: with a face that is mostly transparent it would otherwise pass
        // having compared next to nothing.
        QVERIFY(compared > 20);
    }

    void roundedBoxEdgeTakesTheOutlineOrTheFill_data()
    {
        QTest::addColumn<QColor>("outline");
        QTest::addColumn<qreal>("inset");
        QTest::addColumn<QString>("edge");
        QTest::newRow("outlined") << QColor(Qt::green) << 0.5 << QStringLiteral("outline");
        QTest::newRow("filled to the edge") << QColor(Qt::transparent) << 0.0 << QStringLiteral("fill");
        // With the fill drawn half a pixel in and no outline over it, the edge pixel is partly
        // covered, so it must differ from the pure fill.
        QTest::newRow("filled inside") << QColor(Qt::transparent) << 0.5 << QStringLiteral("blend");
    }
    void roundedBoxEdgeTakesTheOutlineOrTheFill()
    {
        QFETCH(QColor, outline);
        QFETCH(qreal, inset);
        QFETCH(QString, edge);
        const QColor fill(Qt::red);
        RoundedBox box({fill, 6, outline, inset});
        box.resize(40, 20);
        // Grabs the box anew on each call, so colours set later in the test are seen.
        const auto pixel = [&box](int x, int y) { return box.grab().toImage().pixelColor(x, y); };
        QCOMPARE(pixel(20, 10), fill);
        const QColor top = pixel(20, 0);
        const QColor bottom = pixel(20, 19);
        // Row 0 and row 19 are the outermost of a box 20 high; equal colours show that the shape
        // is not shifted by part of a pixel.
        QCOMPARE(top, bottom);
        if (edge == u"outline")
            QCOMPARE(top, outline);
        else if (edge == u"fill")
            QCOMPARE(top, fill);
        else
            QVERIFY(top != fill);
        // The corner lies outside the rounding.
        QVERIFY(pixel(0, 0) != fill && pixel(0, 0) != outline);

        // The look changes after construction too: the chat field's focus outline, the status dot's colour.
        box.setFill(Qt::blue);
        QCOMPARE(pixel(20, 10), QColor(Qt::blue));
        // The two rows with an inset of 0.5 come here. One of them began with a transparent
        // outline, so an outline can also be added afterwards.
        if (inset > 0) {
            box.setOutline(Qt::yellow);
            QCOMPARE(pixel(20, 0), QColor(Qt::yellow));
        }
    }

    // The logo heads a dark sidebar: its dark word mark would vanish there, its blue tile would not.
    void logoWordMarkTurnsLightOnDark()
    {
        // This format keeps colour and alpha apart. A premultiplied one would round the colour of
        // the pixel with alpha 90, and the exact comparisons would no longer hold.
        QImage artwork(4, 1, QImage::Format_ARGB32);
        artwork.setPixel(0, 0, qRgba(0x1b, 0x22, 0x33, 255)); // word mark
        artwork.setPixel(1, 0, qRgba(0x1b, 0x22, 0x33, 90));  // its antialiased edge
        artwork.setPixel(2, 0, qRgba(0x25, 0x63, 0xeb, 255)); // tile
        artwork.setPixel(3, 0, qRgba(255, 255, 255, 255));    // letter
        const QImage dark = BrandLogo::onDarkSurface(artwork);
        QCOMPARE(dark.pixel(0, 0), qRgba(kit::ink.red(), kit::ink.green(), kit::ink.blue(), 255));
        // Just the colour is replaced: keeping the alpha of 90 is what keeps the word mark's edge
        // smooth.
        QCOMPARE(qAlpha(dark.pixel(1, 0)), 90);
        QCOMPARE(qRed(dark.pixel(1, 0)), kit::ink.red());
        QCOMPARE(dark.pixel(2, 0), artwork.pixel(2, 0));
        QCOMPARE(dark.pixel(3, 0), artwork.pixel(3, 0));
        // Artwork that failed to load passes through as a null image.
        QVERIFY(BrandLogo::onDarkSurface(QImage()).isNull());
    }

    void skeletonsPulseWhileShown()
    {
        // Zero rows is a valid count: the skeleton takes no height but still has its accessible
        // name.
        ASkeleton none(0);
        QCOMPARE(none.sizeHint().height(), 0);
        QCOMPARE(none.accessibleName(), QStringLiteral("Loading"));

        ASkeleton rows(3);
        // Built but not yet shown, the animation must not run; showing starts it and hiding stops
        // it, so an unseen skeleton causes no repaints.
        QCOMPARE(rows.animation()->state(), QAbstractAnimation::Stopped);
        rows.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rows));
        QCOMPARE(rows.animation()->state(), QAbstractAnimation::Running);
        // −1 is Qt's value for looping without end.
        QCOMPARE(rows.animation()->loopCount(), -1);
        rows.hide();
        QCOMPARE(rows.animation()->state(), QAbstractAnimation::Stopped);

        QCOMPARE(SkeletonRows().accessibleName(), QStringLiteral("Loading records"));
    }
};

QUORVANE_TEST_MAIN(KitViewsTest)
#include "tst_kitviews.moc"
