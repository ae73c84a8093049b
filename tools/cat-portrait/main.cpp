// Draws the Tevo cat portrait, resources/tevo-cat.png, with QPainter. Run it only to redraw the art:
//   tevo-cat-portrait <path of the png>
#include "kit/Colors.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

// The drawing code uses absolute pixel coordinates laid out for this size. Changing it alone
// shifts the mirrored parts and crops or pads the art, and does not scale it.
constexpr int side = 1024;
const QColor blue = quorvane::kit::blue;
const QColor white(255, 255, 255);
const QColor navy = QColor::fromRgbF(0.04f, 0.1f, 0.23f);

// Both sides are nearly straight because each control point lies close to the tip: 8% of the way
// to the base, then 6 px outwards. For base (228, 420) and tip (270, 96) it is about (260.6,
// 121.9). base1 must be the left base, or the nudges pinch the ear.
QPainterPath ear(QPointF base1, QPointF tip, QPointF base2)
{
    QPainterPath path(base1);
    path.quadTo(tip + (base1 - tip) * 0.08 + QPointF(-6, 0), tip);
    path.quadTo(tip + (base2 - tip) * 0.08 + QPointF(6, 0), base2);
    path.closeSubpath();
    return path;
}

// Maps x to 1024 - x and keeps y, so a point at x = 228 lands at 796. The centre line is x = 512.
QPainterPath mirrored(const QPainterPath& path) { return QTransform(-1, 0, 0, 1, side, 0).map(path); }

void fillShaded(QPainter& p, const QPainterPath& path, const QColor& colour, QPointF light, double reach)
{
    QRadialGradient shade(light, reach);
    shade.setColorAt(0, colour.lighter(118));
    shade.setColorAt(0.6, colour);
    shade.setColorAt(1, colour.darker(135));
    p.fillPath(path, shade);
}

void eye(QPainter& p, QPointF centre, double lookX)
{
    QPainterPath ball;
    ball.addEllipse(centre, 80, 92);
    p.fillPath(ball, white);
    QPainterPath pupil;
    const QPointF pupilCentre = centre + QPointF(lookX, 10);
    pupil.addEllipse(pupilCentre, 50, 64);
    p.fillPath(pupil, navy);
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawEllipse(pupilCentre + QPointF(-18, -24), 17, 19);
    p.drawEllipse(pupilCentre + QPointF(16, 22), 7, 7);
}

// Later shapes cover earlier ones, so the order of the blocks is the stacking order.
void draw(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline = blue.darker(150);

    // Shoulders and a white bib, cut off by the bottom edge.
    QPainterPath body;
    body.addEllipse(QPointF(512, 1010), 340, 250);
    fillShaded(p, body, blue, QPointF(420, 820), 420);
    QPainterPath bib;
    bib.addEllipse(QPointF(512, 975), 125, 135);
    // The intersection keeps the bib from spilling over the shoulders.
    p.fillPath(bib.intersected(body), white);

    // Ears behind the head, with white insides.
    const QPainterPath leftEar = ear(QPointF(228, 420), QPointF(270, 96), QPointF(470, 250));
    const QPainterPath leftInside = ear(QPointF(268, 372), QPointF(292, 160), QPointF(420, 262));
    // The light stays at the same point for both ears, so the mirrored one, mostly more than 300
    // px away, comes out darker.
    for (const QPainterPath& path : {leftEar, mirrored(leftEar)}) {
        fillShaded(p, path, blue, QPointF(330, 200), 300);
        p.strokePath(path, QPen(outline, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    QColor inside = white;
    inside.setAlphaF(0.9f);
    p.fillPath(leftInside, inside);
    p.fillPath(mirrored(leftInside), inside);

    // The head.
    QPainterPath head;
    head.addEllipse(QPointF(512, 500), 340, 290);
    fillShaded(p, head, blue, QPointF(420, 380), 460);
    p.strokePath(head, QPen(outline, 8));

    // Muzzle: two round cheeks and a chin.
    QPainterPath muzzle;
    muzzle.addEllipse(QPointF(448, 640), 104, 80);
    muzzle.addEllipse(QPointF(576, 640), 104, 80);
    muzzle.addEllipse(QPointF(512, 690), 70, 52);
    // The ellipses overlap (the cheeks share x = 472 to 552), and the default odd-even rule would
    // leave holes there. The rule must be set before simplified() merges them.
    muzzle.setFillRule(Qt::WindingFill);
    p.fillPath(muzzle.simplified(), white);

    eye(p, QPointF(378, 470), 8);
    eye(p, QPointF(646, 470), -8);

    // Soft cheeks.
    QColor blush(255, 255, 255, 70);
    p.setPen(Qt::NoPen);
    p.setBrush(blush);
    p.drawEllipse(QPointF(282, 600), 46, 30);
    p.drawEllipse(QPointF(742, 600), 46, 30);

    // Nose and a smiling mouth.
    QPainterPath nose(QPointF(470, 588));
    nose.cubicTo(QPointF(470, 566), QPointF(554, 566), QPointF(554, 588));
    nose.cubicTo(QPointF(554, 606), QPointF(528, 626), QPointF(512, 632));
    nose.cubicTo(QPointF(496, 626), QPointF(470, 606), QPointF(470, 588));
    p.fillPath(nose, navy);
    QPainterPath mouth(QPointF(512, 630));
    mouth.lineTo(512, 660);
    // Lifts the pen: the smile is a separate stroke whose two curves meet the vertical line at
    // (512, 660).
    mouth.moveTo(452, 660);
    mouth.cubicTo(QPointF(468, 700), QPointF(508, 696), QPointF(512, 660));
    mouth.cubicTo(QPointF(516, 696), QPointF(556, 700), QPointF(572, 660));
    p.strokePath(mouth, QPen(navy, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    // Whiskers.
    const QPen whisker(white, 7, Qt::SolidLine, Qt::RoundCap);
    // The offset is halved at the root and doubled at the end, so the whiskers fan out: for -26
    // the line runs from y = 637 to 598.
    for (const int dy : {-26, 0, 26}) {
        QPainterPath left(QPointF(330, 650 + dy / 2));
        left.quadTo(QPointF(230, 640 + dy), QPointF(130, 650 + dy * 2));
        p.strokePath(left, whisker);
        p.strokePath(mirrored(left), whisker);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <path of the png>\n", argv[0]);
        return 2;
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&image);
        draw(painter);
    }
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
