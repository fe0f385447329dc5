#include "chart/chart_painter.h"

#include <QFontMetrics>
#include <QLine>
#include <QPainter>
#include <QVector>

#include <algorithm>
#include <cmath>

QColor chartChannelColor(int channel) {
    static const QRgb kFirst[] = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd,
                                  0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf};
    if (channel >= 0 && channel < 10)
        return QColor(kFirst[channel]);
    return QColor::fromHsv((channel * 47) % 360, 210, 185);
}

QRect ChartPainter::plotRect(const QRect &rect, int fontHeight) {
    return rect.adjusted(0, 0, -1, -(fontHeight + 6));
}

QString ChartPainter::timeText(qint64 ms, qint64 spanMs) {
    const bool negative = ms < 0;
    qint64 a = negative ? -ms : ms;
    const qint64 h = a / 3'600'000;
    const qint64 m = (a / 60'000) % 60;
    const qint64 s = (a / 1000) % 60;
    QString text = h > 0 ? QStringLiteral("%1:%2:%3")
                               .arg(h)
                               .arg(m, 2, 10, QLatin1Char('0'))
                               .arg(s, 2, 10, QLatin1Char('0'))
                         : QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
    if (spanMs < 20'000)
        text += QStringLiteral(".%1").arg((a % 1000) / 100);
    return negative ? QLatin1Char('-') + text : text;
}

QString ChartPainter::valueText(int channel, double value) {
    const int decimals = std::min(logChannels()[channel].decimals, 2);
    return QString::number(value, 'f', decimals);
}

std::vector<ChartReading> ChartPainter::readings(const ChartData &data, const ChartView &view) {
    std::vector<ChartReading> out;
    const int i = data.sampleAt(view.cursorMs);
    const bool near = i >= 0 && view.cursorMs - data.t(i) <= view.maxGapMs;
    for (int c : view.channels) {
        ChartReading r;
        r.channel = c;
        if (near && data.raw(c, i) != kNoValue) {
            r.valid = true;
            r.value = double(data.raw(c, i)) / logChannelFactor(c);
        }
        out.push_back(r);
    }
    return out;
}

namespace {

struct Column {
    qint32 lo, hi, first, last;
    bool any;
};

// A tick step of the time axis at least `minMs` long.
qint64 tickStep(qint64 minMs) {
    static const qint64 kSteps[] = {
        100,       200,       500,       1000,       2000,       5000,       10'000,
        15'000,    30'000,    60'000,    120'000,    300'000,    600'000,    900'000,
        1'800'000, 3'600'000, 7'200'000, 10'800'000, 21'600'000, 43'200'000, 86'400'000};
    for (qint64 s : kSteps)
        if (s >= minMs)
            return s;
    return 86'400'000 * ((minMs + 86'399'999) / 86'400'000);
}

} // namespace

void ChartPainter::paint(QPainter *p, const QRect &rect, const ChartData &data,
                         const ChartView &view) const {
    p->save();
    p->fillRect(rect, Qt::white);
    const QFontMetrics fm = p->fontMetrics();
    const QRect plot = plotRect(rect, fm.height());
    const int width = std::max(1, plot.width());
    const qint64 span = std::max<qint64>(1, view.spanMs());
    auto xOf = [&](qint64 t) { return plot.left() + int(double(t - view.startMs) * width / span); };

    // Time axis and its grid.
    const qint64 step =
        tickStep(span * (fm.horizontalAdvance(QStringLiteral("00:00:00")) + 24) / width);
    p->setPen(QColor(0xd8, 0xd8, 0xd8));
    qint64 first = view.startMs >= 0 ? (view.startMs + step - 1) / step * step
                                     : -((-view.startMs) / step * step);
    for (qint64 t = first; t <= view.endMs; t += step)
        p->drawLine(xOf(t), plot.top(), xOf(t), plot.bottom());
    p->setPen(Qt::black);
    for (qint64 t = first; t <= view.endMs; t += step) {
        const QString label = timeText(t, span);
        const int w = fm.horizontalAdvance(label);
        const int x = std::clamp(xOf(t) - w / 2, rect.left(), rect.right() - w);
        p->drawText(x, plot.bottom() + 3 + fm.ascent(), label);
    }
    p->drawRect(plot);

    const int lanes = int(view.channels.size());
    if (lanes == 0 || data.empty()) {
        p->restore();
        return;
    }

    // The samples of each pixel column, found once for all channels; one sample on each
    // side of the view joins the lines to what lies outside.
    std::vector<int> bounds(std::size_t(width) + 1);
    for (int x = 0; x <= width; ++x)
        bounds[std::size_t(x)] = data.lowerBound(view.startMs + span * x / width);
    const int before = bounds.front() - 1;
    const int after = bounds.back() < data.size() ? bounds.back() : -1;
    const qint64 *times = data.times();

    std::vector<Column> cols(static_cast<std::size_t>(width));
    QVector<QLine> lines;
    lines.reserve(width * 2);
    const double laneHeight = double(plot.height()) / lanes;
    for (int lane = 0; lane < lanes; ++lane) {
        const int c = view.channels[std::size_t(lane)];
        const qint32 *v = data.column(c);
        qint32 lo = std::numeric_limits<qint32>::max();
        qint32 hi = std::numeric_limits<qint32>::min();
        for (int x = 0; x < width; ++x) {
            Column &col = cols[std::size_t(x)];
            col.any = false;
            const int e = bounds[std::size_t(x) + 1];
            for (int i = bounds[std::size_t(x)]; i < e; ++i) {
                const qint32 r = v[i];
                if (r == kNoValue)
                    continue;
                if (!col.any) {
                    col.lo = col.hi = col.first = r;
                    col.any = true;
                } else {
                    col.lo = std::min(col.lo, r);
                    col.hi = std::max(col.hi, r);
                }
                col.last = r;
            }
            if (col.any) {
                lo = std::min(lo, col.lo);
                hi = std::max(hi, col.hi);
            }
        }
        const bool hasBefore = before >= 0 && v[before] != kNoValue;
        const bool hasAfter = after >= 0 && v[after] != kNoValue;
        if (lo > hi) { // nothing in view: scale on the neighbours
            if (!hasBefore && !hasAfter) {
                // A channel without values here keeps its lane and its name.
                const int laneTop = plot.top() + int(lane * laneHeight);
                if (lane > 0) {
                    p->setPen(QColor(0xc0, 0xc0, 0xc0));
                    p->drawLine(plot.left(), laneTop, plot.right(), laneTop);
                }
                p->setPen(chartChannelColor(c));
                const QString name =
                    c < names.size() ? names[c] : QString::fromLatin1(logChannels()[c].name);
                const QString label = name + QStringLiteral(": –");
                p->drawText(plot.right() - fm.horizontalAdvance(label) - 4,
                            laneTop + fm.ascent() + 1, label);
                continue;
            }
            lo = hi = hasBefore ? v[before] : v[after];
        }
        const double factor = logChannelFactor(c);
        double vmin = lo / factor, vmax = hi / factor;
        if (vmax - vmin < 1e-9) {
            const double pad = std::max(1.0, std::abs(vmin) * 0.05);
            vmin -= pad;
            vmax += pad;
        }
        const double top = plot.top() + lane * laneHeight + fm.height() * 0.25 + 2;
        const double bottom = plot.top() + (lane + 1) * laneHeight - fm.height() * 0.25 - 2;
        const double scale = (bottom - top) / (vmax - vmin);
        auto yOf = [&](qint32 r) { return int(std::lround(bottom - (r / factor - vmin) * scale)); };

        lines.clear();
        // The last drawn point and the sample it stands for, to join the next one.
        int lastX = 0, lastY = 0, lastIndex = -1;
        if (hasBefore) {
            lastX = xOf(times[before]);
            lastY = yOf(v[before]);
            lastIndex = before;
        }
        for (int x = 0; x < width; ++x) {
            const int b = bounds[std::size_t(x)], e = bounds[std::size_t(x) + 1];
            if (b == e)
                continue;
            const Column &col = cols[std::size_t(x)];
            // A missing value or a long gap breaks the line.
            if (!col.any) {
                lastIndex = -1;
                continue;
            }
            const int px = plot.left() + x;
            if (lastIndex >= 0 && v[b] != kNoValue && times[b] - times[lastIndex] <= view.maxGapMs)
                lines.append(QLine(lastX, lastY, px, yOf(col.first)));
            lines.append(QLine(px, yOf(col.lo), px, yOf(col.hi)));
            lastX = px;
            lastY = yOf(col.last);
            lastIndex = v[e - 1] != kNoValue ? e - 1 : -1;
        }
        if (hasAfter && lastIndex >= 0 && times[after] - times[lastIndex] <= view.maxGapMs)
            lines.append(QLine(lastX, lastY, xOf(times[after]), yOf(v[after])));

        const QColor colour = chartChannelColor(c);
        p->setClipRect(plot.adjusted(1, 1, 0, 0));
        p->setPen(QPen(colour, 0));
        p->drawLines(lines);
        p->setClipping(false);

        // The lane's name and scale in its colour.
        const int laneTop = plot.top() + int(lane * laneHeight);
        const int laneBottom = plot.top() + int((lane + 1) * laneHeight);
        if (lane > 0) {
            p->setPen(QColor(0xc0, 0xc0, 0xc0));
            p->drawLine(plot.left(), laneTop, plot.right(), laneTop);
        }
        p->setPen(colour);
        const QString unit = c < units.size() ? units[c] : QString();
        const QString name =
            c < names.size() ? names[c] : QString::fromLatin1(logChannels()[c].name);
        if (laneHeight >= 2.5 * fm.height()) {
            p->drawText(plot.left() + 4, laneTop + fm.ascent() + 1,
                        QStringLiteral("%1 %2").arg(valueText(c, vmax), unit));
            p->drawText(plot.left() + 4, laneBottom - fm.descent() - 1,
                        QStringLiteral("%1 %2").arg(valueText(c, vmin), unit));
        } else { // a low lane: its scale on one line
            p->drawText(
                plot.left() + 4, laneTop + fm.ascent() + 1,
                QStringLiteral("%1 … %2 %3").arg(valueText(c, vmin), valueText(c, vmax), unit));
        }
        const int nw = fm.horizontalAdvance(name);
        p->drawText(plot.right() - nw - 4, laneTop + fm.ascent() + 1, name);
    }

    if (view.cursor && view.cursorMs >= view.startMs && view.cursorMs <= view.endMs) {
        const int cx = xOf(view.cursorMs);
        p->setPen(QPen(Qt::black, 0, Qt::DashLine));
        p->drawLine(cx, plot.top(), cx, plot.bottom());
        QStringList rows;
        QList<QColor> colours;
        rows << timeText(view.cursorMs, 0);
        colours << Qt::black;
        for (const ChartReading &r : readings(data, view)) {
            const QString name = r.channel < names.size()
                                     ? names[r.channel]
                                     : QString::fromLatin1(logChannels()[r.channel].name);
            const QString unit = r.channel < units.size() ? units[r.channel] : QString();
            rows << QStringLiteral("%1: %2 %3")
                        .arg(name, r.valid ? valueText(r.channel, r.value) : QStringLiteral("–"),
                             r.valid ? unit : QString());
            colours << chartChannelColor(r.channel);
        }
        int w = 0;
        for (const QString &r : rows)
            w = std::max(w, fm.horizontalAdvance(r));
        const int h = fm.height() * int(rows.size()) + 6;
        QRect box(cx + 8, plot.top() + 4, w + 10, h);
        if (box.right() > plot.right())
            box.moveRight(cx - 8);
        p->setPen(QColor(0x80, 0x80, 0x80));
        p->setBrush(QColor(255, 255, 255, 230));
        p->drawRect(box);
        for (int i = 0; i < rows.size(); ++i) {
            p->setPen(colours[i]);
            p->drawText(box.left() + 5, box.top() + 3 + fm.ascent() + i * fm.height(), rows[i]);
        }
    }
    p->restore();
}
