#include "engine/render/TurnedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace plotvane::engine::render {

using namespace plotvane::engine::model;

namespace {

// The box's level rectangle with its anchor point at the origin.
QRectF anchoredBox(const QSizeF& size, const TextTurn& turn, TextAnchor anchor)
{
    const double w = size.width();
    const double h = size.height();
    if (turn.stacked) {
        const double top = anchor == TextAnchor::Start ? 0 : anchor == TextAnchor::End ? -h : -h / 2;
        return QRectF(-w / 2, top, w, h);
    }
    const double left = anchor == TextAnchor::Start ? 0 : anchor == TextAnchor::End ? -w : -w / 2;
    return QRectF(left, -h / 2, w, h);
}

// A stacked text's letters, one per line; surrogate pairs stay together.
QStringList stackedLetters(const QString& text)
{
    QStringList letters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        letters.append(text.mid(i, n));
        i += n - 1;
    }
    return letters;
}

} // namespace

TextTurn textTurn(const TextStyle& style, double automatic)
{
    switch (style.vert.value_or(TextVert::Horz)) {
    case TextVert::WordArtVert:
    case TextVert::WordArtVertRtl:
        return {0, true};
    case TextVert::Vert:
    case TextVert::EaVert:
    case TextVert::MongolianVert:
        return {90, false};
    case TextVert::Vert270:
        return {-90, false};
    case TextVert::Horz:
        break;
    }
    return {style.rotation.value_or(automatic), false};
}

QSizeF textBox(const QFontMetricsF& metrics, const QString& text, const TextTurn& turn)
{
    if (!turn.stacked && text.contains(u'\n'))
        return metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft, text).size();
    if (!turn.stacked)
        return {metrics.horizontalAdvance(text), metrics.height()};
    double widest = 0;
    const QStringList letters = stackedLetters(text);
    for (const QString& letter : letters)
        widest = std::max(widest, metrics.horizontalAdvance(letter));
    return {widest, metrics.height() * letters.size()};
}

QRectF turnedBounds(const QSizeF& size, const TextTurn& turn, TextAnchor anchor)
{
    QTransform t;
    t.rotate(turn.angle);
    return t.mapRect(anchoredBox(size, turn, anchor));
}

void drawTurnedText(QPainter* painter, const QPointF& at, const QString& text, const TextTurn& turn, TextAnchor anchor)
{
    const QFontMetricsF metrics(painter->font());
    const QRectF box = anchoredBox(textBox(metrics, text, turn), turn, anchor);
    painter->save();
    painter->translate(at);
    painter->rotate(turn.angle);
    if (turn.stacked) {
        const QStringList letters = stackedLetters(text);
        for (qsizetype i = 0; i < letters.size(); ++i)
            painter->drawText(QRectF(box.left(), box.top() + i * metrics.height(), box.width(), metrics.height()),
                              Qt::AlignCenter | Qt::TextDontClip, letters[i]);
    } else {
        painter->drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
    }
    painter->restore();
}

} // namespace plotvane::engine::render
