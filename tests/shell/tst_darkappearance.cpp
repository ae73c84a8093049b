/*
 * Paints a small card of real widgets in the dark appearance and reads the pixels back, to prove
 * that controls which are off can still be made out. The appearance is applied to the whole
 * application once, before the test builds any widget. The card is shown, grabbed into one image,
 * and every check then samples that image. One helper measures the gap between two colours, and
 * the other uses it to search a rectangle for the colour that stands out most.
 */
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "shell/Palette.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QPushButton>
#include <QStyleOptionButton>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

// How far apart two colours look, as the largest difference of their channels.
int distance(QColor a, QColor b)
{
    // The largest gap counts, not the sum: (30, 30, 30) against (30, 90, 40) gives 60. Alpha plays
    // no part.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The colour in `area` of `image` farthest from `from`.
QColor farthest(const QImage& image, const QRect& area, const QColor& from)
{
    // Starting at distance 0 means a blank area returns `from` itself, which fails any threshold
    // above zero.
    QColor best = from;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (distance(image.pixelColor(x, y), from) > distance(best, from))
                best = image.pixelColor(x, y);
    return best;
}

} // namespace

class TestDarkAppearance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { applyDarkAppearance(*qApp); }

    // On a dark card an unticked box and a toggle that is off must still be seen, and a toggle's two
    // states must look apart.
    void offStatesShowOnDarkCards()
    {
        QWidget card;
        QPalette palette = card.palette();
        palette.setColor(QPalette::Window, kit::surface);
        card.setPalette(palette);
        card.setAutoFillBackground(true);
        auto* box = new QCheckBox(&card);
        box->move(10, 10);
        auto* on = new QPushButton(u"Mon"_s, &card);
        auto* off = new QPushButton(u"Tue"_s, &card);
        kit::makeToggle(on);
        kit::makeToggle(off);
        on->setChecked(true);
        on->move(10, 50);
        off->move(110, 50);
        card.resize(220, 100);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QImage image = card.grab().toImage();

        QStyleOptionButton option;
        option.initFrom(box);
        // The style answers in the box's own coordinates, while the image covers the card, hence
        // the shift by the box's position.
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).translated(box->pos());
        QVERIFY2(distance(farthest(image, indicator, kit::surface), kit::surface) > 60, "the unticked box is not seen");

        const QColor offFill = image.pixelColor(off->geometry().topLeft() + QPoint(6, off->height() / 2));
        const QColor onFill = image.pixelColor(on->geometry().topLeft() + QPoint(6, on->height() / 2));
        QVERIFY2(distance(onFill, offFill) > 80, "on and off look alike");
        QVERIFY2(distance(farthest(image, off->geometry(), kit::surface), kit::surface) > 40,
                 "the off toggle is not seen");
    }
};

QUORVANE_TEST_MAIN(TestDarkAppearance)
#include "tst_darkappearance.moc"
