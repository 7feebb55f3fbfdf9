#include "Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace plotvane::resources {

namespace {

QImage transparentImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPainterPath roundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A finger of the hand pointer between the outline columns \a left and \a right: straight sides
// and a top whose corners are cut by \a corner pixels, open below (the palm covers it).
QPainterPath finger(qreal left, qreal right, qreal top, qreal corner, qreal bottom)
{
    QPainterPath path;
    path.moveTo(left, bottom);
    path.lineTo(left, top + corner);
    path.lineTo(left + corner, top);
    path.lineTo(right - corner, top);
    path.lineTo(right, top + corner);
    path.lineTo(right, bottom);
    path.closeSubpath();
    return path;
}

} // namespace

QImage drawHandPointer()
{
    // Coordinates ending in .5 name pixel centres.
    QPainterPath hand = finger(5.5, 11.5, 0.5, 2, 17);
    hand = hand.united(finger(11.5, 16.5, 7.5, 1, 17));
    hand = hand.united(finger(16.5, 21.5, 8.5, 1, 17));
    hand = hand.united(finger(21.5, 25.5, 10.5, 1, 18));

    QPainterPath palm;
    palm.moveTo(5.5, 15);
    palm.lineTo(25.5, 15);
    palm.lineTo(25.5, 21.5);
    palm.cubicTo(25.5, 24.5, 23.5, 25.5, 22.5, 26.5);
    palm.lineTo(10.5, 26.5);
    palm.cubicTo(8.5, 24.5, 5.5, 22.5, 3.5, 19.5);
    palm.closeSubpath();
    hand = hand.united(palm);

    QPainterPath thumb;
    thumb.moveTo(5.5, 21);
    thumb.lineTo(1.5, 16.5);
    thumb.cubicTo(0.5, 15, 1.5, 12.5, 3.5, 13.5);
    thumb.lineTo(5.5, 15);
    thumb.closeSubpath();
    hand = hand.united(thumb).simplified();

    // Drawn without antialiasing, like the system pointers: every pixel is either clear or solid,
    // and the pixel at the hot spot is solid. Aliased drawing puts whole coordinates on pixel
    // centres, hence the shift by half a pixel.
    QImage image = transparentImage(32);
    QPainter painter(&image);
    painter.translate(-0.5, -0.5);
    const QPen outline(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    painter.setPen(outline);
    painter.setBrush(Qt::white);
    painter.drawPath(hand);

    // The gaps between the bent fingers.
    painter.drawLine(QPointF(11.5, 10), QPointF(11.5, 14));
    painter.drawLine(QPointF(16.5, 10.5), QPointF(16.5, 14));
    painter.drawLine(QPointF(21.5, 12.5), QPointF(21.5, 14.5));

    // The cuff.
    painter.setBrush(QColor(0x3c, 0x6e, 0xc8));
    painter.drawRect(QRectF(10.5, 26.5, 12, 4));
    return image;
}

QImage drawDragIcon()
{
    QImage image = transparentImage(32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The carried entry: a selected list row holding a workbook symbol and a line of text.
    QLinearGradient selection(0, 11, 0, 21);
    selection.setColorAt(0, QColor(0x4a, 0x8c, 0xe8));
    selection.setColorAt(1, QColor(0x24, 0x5e, 0xc0));
    painter.setPen(QPen(QColor(0x10, 0x2c, 0x66), 1));
    painter.setBrush(selection);
    painter.drawRoundedRect(QRectF(2.5, 11.5, 27, 9), 2, 2);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2e, 0xa0, 0x4e));
    painter.drawRect(QRectF(5, 13, 5, 6));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(6, 14, 3, 1));
    painter.drawRect(QRectF(6, 16, 3, 1));
    painter.drawRect(QRectF(12, 15, 14, 2));

    // Up and down: where the entry can go.
    const QPen arrowOutline(Qt::white, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(arrowOutline);
    painter.setBrush(Qt::black);
    const QPointF up[] = {{16, 0.5}, {22.5, 8.5}, {9.5, 8.5}};
    const QPointF down[] = {{16, 31.5}, {22.5, 23.5}, {9.5, 23.5}};
    painter.drawPolygon(up, 3);
    painter.drawPolygon(down, 3);
    return image;
}

QImage drawApplicationIcon(int size)
{
    // All coordinates are on a 256 x 256 canvas. The 32-pixel image puts its edges on whole
    // pixels (multiples of 8 here) and drops the outlines, which would only blur at that size.
    struct Layout
    {
        qreal barLeft[3];
        qreal barTop[3];
        qreal baseY;
        qreal vaneY;
        qreal shaft;    // half the arrow shaft's thickness
        qreal headHalf; // half the arrowhead's height
        bool details;
    };
    static constexpr Layout large{{48, 100, 152}, {148, 116, 84}, 204, 50, 6, 22, true};
    static constexpr Layout small{{48, 104, 160}, {144, 112, 80}, 200, 48, 8, 24, false};
    const Layout& layout = size <= 32 ? small : large;
    constexpr qreal barWidth = 40;

    QImage image = transparentImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 256.0, size / 256.0);

    QLinearGradient tile(0, 8, 0, 248);
    tile.setColorAt(0, QColor(0x3f, 0x86, 0xe0));
    tile.setColorAt(1, QColor(0x1b, 0x46, 0x9a));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawPath(roundedRect(QRectF(8, 8, 240, 240), layout.details ? 48 : 40));

    // Bars rising to the right, standing on a base line.
    for (int i = 0; i < 3; ++i) {
        QLinearGradient fill(layout.barLeft[i], 0, layout.barLeft[i] + barWidth, 0);
        fill.setColorAt(0, QColor(0xff, 0xff, 0xff));
        fill.setColorAt(1, QColor(0xd6, 0xe4, 0xf7));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(layout.barLeft[i], layout.barTop[i], barWidth, layout.baseY - layout.barTop[i]),
                                6, 6);
    }
    painter.setBrush(QColor(0xff, 0xff, 0xff, 0xc0));
    painter.drawRect(QRectF(32, layout.baseY, 192, 8));

    // The weathervane on the tallest bar: a pole through an arrow with a finned tail.
    const QColor vane(0xff, 0xb3, 0x1a);
    const QColor vaneEdge(0xb8, 0x6a, 0x00);
    const qreal poleX = layout.barLeft[2] + barWidth / 2;
    const qreal vaneY = layout.vaneY;
    painter.setBrush(layout.details ? vaneEdge : vane);
    const qreal poleTop = layout.details ? vaneY - 18 : vaneY;
    painter.drawRect(QRectF(poleX - 4, poleTop, 8, layout.barTop[2] - poleTop));

    QPainterPath arrow;
    arrow.addRect(QRectF(74, vaneY - layout.shaft, 122, 2 * layout.shaft));
    QPainterPath head;
    head.moveTo(232, vaneY);
    head.lineTo(192, vaneY - layout.headHalf);
    head.lineTo(192, vaneY + layout.headHalf);
    head.closeSubpath();
    QPainterPath tail;
    tail.moveTo(60, vaneY - 28);
    tail.lineTo(96, vaneY - 28);
    tail.lineTo(112, vaneY);
    tail.lineTo(96, vaneY + 28);
    tail.lineTo(60, vaneY + 28);
    tail.lineTo(76, vaneY);
    tail.closeSubpath();
    arrow = arrow.united(head).united(tail).simplified();

    if (layout.details)
        painter.setPen(QPen(vaneEdge, 4, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    painter.setBrush(vane);
    painter.drawPath(arrow);
    if (layout.details) {
        // The ball below the arrow and the knob on top of the pole.
        painter.drawEllipse(QPointF(poleX, (vaneY + layout.shaft + layout.barTop[2]) / 2), 9, 9);
        painter.drawEllipse(QPointF(poleX, poleTop), 6, 6);
    }
    return image;
}

} // namespace plotvane::resources
