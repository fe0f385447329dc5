#include "chart/chart_painter.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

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

QString ChartPainter::timeText(qint64 ms, qint64 spanMs, QChar decimal) {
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
        text += decimal + QString::number((a % 1000) / 100);
    return negative ? QLatin1Char('-') + text : text;
}

QString ChartPainter::valueText(int channel, double value, QChar decimal) {
    const int decimals = std::min(logChannels()[channel].decimals, 2);
    QString text = QString::number(value, 'f', decimals);
    if (decimals > 0 && decimal != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimal);
    return text;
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

// Lines written straight into the pixels of an opaque 32-bit image: a day's log is
// thousands of one-pixel steps per channel, which QPainter's line stroker takes a good
// hundred nanoseconds each to set up.
class PixelLines {
public:
    PixelLines(QImage *image, const QRect &clip)
        : m_bits(image->bits()), m_stride(image->bytesPerLine()),
          m_clip(clip.intersected(QRect(0, 0, image->width(), image->height()))) {}

    void setColour(const QColor &colour) { m_pixel = 0xff000000u | colour.rgb(); }
    void begin() {}
    void flush() {}

    // A vertical run of pixels from y0 to y1, both included.
    void vertical(int x, int y0, int y1) {
        if (x < m_clip.left() || x > m_clip.right())
            return;
        if (y0 > y1)
            std::swap(y0, y1);
        y0 = std::max(y0, m_clip.top());
        y1 = std::min(y1, m_clip.bottom());
        uchar *row = m_bits + qsizetype(y0) * m_stride + qsizetype(x) * 4;
        for (int y = y0; y <= y1; ++y, row += m_stride)
            *reinterpret_cast<quint32 *>(row) = m_pixel;
    }

    // A line with both ends, one pixel per step along its longer axis.
    void line(int x0, int y0, int x1, int y1) {
        const int dx = x1 - x0, dy = y1 - y0;
        if (dx == 0) {
            vertical(x0, y0, y1);
            return;
        }
        if (std::abs(dx) >= std::abs(dy)) {
            if (dx < 0) {
                std::swap(x0, x1);
                std::swap(y0, y1);
            }
            const int from = std::max(x0, m_clip.left()), to = std::min(x1, m_clip.right());
            walk(x0, from, to, y0, x1 - x0, y1 - y0, [this](int x, int y) {
                if (y >= m_clip.top() && y <= m_clip.bottom())
                    at(x, y) = m_pixel;
            });
        } else {
            if (dy < 0) {
                std::swap(x0, x1);
                std::swap(y0, y1);
            }
            const int from = std::max(y0, m_clip.top()), to = std::min(y1, m_clip.bottom());
            walk(y0, from, to, x0, y1 - y0, x1 - x0, [this](int y, int x) {
                if (x >= m_clip.left() && x <= m_clip.right())
                    at(x, y) = m_pixel;
            });
        }
    }

private:
    quint32 &at(int x, int y) {
        return *reinterpret_cast<quint32 *>(m_bits + qsizetype(y) * m_stride + qsizetype(x) * 4);
    }

    // Steps the major coordinate from `from` to `to` (both included) and gives the minor one,
    // minor0 + (t - t0) * dMinor / dMajor rounded half up, carried from step to step in
    // whole numbers rather than divided out at each (dMajor > 0, |dMinor| <= dMajor).
    template <class Put>
    static void walk(int t0, int from, int to, int minor0, qint64 dMajor, qint64 dMinor, Put put) {
        if (from > to)
            return;
        const qint64 d = 2 * dMajor, step = 2 * dMinor;
        const qint64 num = 2 * qint64(from - t0) * dMinor + dMajor;
        qint64 q = num >= 0 ? num / d : -((-num + d - 1) / d);
        qint64 r = num - q * d;
        for (int t = from; t <= to; ++t) {
            put(t, minor0 + int(q));
            r += step;
            if (r >= d) {
                r -= d;
                ++q;
            } else if (r < 0) {
                r += d;
                --q;
            }
        }
    }

    uchar *m_bits;
    qsizetype m_stride;
    QRect m_clip;
    quint32 m_pixel = 0xff000000u;
};

// The same lines through QPainter, for any other device (a printer, a picture, a
// transformed painter).
class PainterLines {
public:
    PainterLines(QPainter *painter, const QRect &clip) : m_painter(painter), m_clip(clip) {}

    void setColour(const QColor &colour) { m_colour = colour; }
    void begin() { m_lines.clear(); }
    void vertical(int x, int y0, int y1) { m_lines.append(QLine(x, y0, x, y1)); }
    void line(int x0, int y0, int x1, int y1) { m_lines.append(QLine(x0, y0, x1, y1)); }
    void flush() {
        m_painter->save();
        m_painter->setClipRect(m_clip);
        m_painter->setPen(QPen(m_colour, 0));
        m_painter->drawLines(m_lines);
        m_painter->restore();
    }

private:
    QPainter *m_painter;
    QRect m_clip;
    QColor m_colour;
    QVector<QLine> m_lines;
};

// Whether the painter draws one-to-one (or scaled) into an opaque 32-bit image that the
// lines may write into directly.
bool drawsIntoImage(const QPainter *p) {
    QPaintDevice *device = p->device();
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format f = image->format();
    const QTransform t = p->deviceTransform();
    return (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
            f == QImage::Format_ARGB32_Premultiplied) &&
           image->isDetached() && !p->hasClipping() && p->opacity() >= 1.0 &&
           p->compositionMode() == QPainter::CompositionMode_SourceOver &&
           !p->testRenderHint(QPainter::Antialiasing) && t.type() <= QTransform::TxScale &&
           t.m11() > 0 && t.m22() > 0;
}

// Where the samples land in the pixels the lines are drawn in: device pixels for an
// image (so a scaled screen gets its full resolution), the painter's own otherwise.
struct PixelGeometry {
    double sx = 1, sy = 1, tx = 0, ty = 0;
    int left = 0, width = 1;
    QRect clip;
};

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
    qint64 first = view.startMs >= 0 ? (view.startMs + step - 1) / step * step
                                     : -((-view.startMs) / step * step);
    for (qint64 t = first; t <= view.endMs; t += step)
        p->fillRect(QRect(xOf(t), plot.top(), 1, plot.height()), QColor(0xd8, 0xd8, 0xd8));
    p->setPen(Qt::black);
    for (qint64 t = first; t <= view.endMs; t += step) {
        const QString label = timeText(t, span, decimalMark);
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

    // The pixels the lines are drawn in, and the part of them inside the frame.
    const QRect lineClip = plot.adjusted(1, 1, 0, 0);
    PixelGeometry g;
    std::optional<PixelLines> pixels;
    std::optional<PainterLines> painted;
    if (drawsIntoImage(p)) {
        const QTransform t = p->deviceTransform();
        g.sx = t.m11();
        g.sy = t.m22();
        g.tx = t.dx();
        g.ty = t.dy();
        auto dx = [&](double x) { return int(std::lround(x * g.sx + g.tx)); };
        auto dy = [&](double y) { return int(std::lround(y * g.sy + g.ty)); };
        g.left = dx(plot.left());
        g.width = std::max(1, dx(plot.left() + width) - g.left);
        g.clip = QRect(QPoint(dx(lineClip.left()), dy(lineClip.top())),
                       QPoint(dx(lineClip.right() + 1) - 1, dy(lineClip.bottom() + 1) - 1));
        pixels.emplace(static_cast<QImage *>(p->device()), g.clip);
    } else {
        g.left = plot.left();
        g.width = width;
        g.clip = lineClip;
        painted.emplace(p, lineClip);
    }
    // Far outside the view (a neighbour across a long pause) stays a safe whole number.
    auto pxOf = [&](qint64 t) {
        return g.left + int(std::clamp(double(t - view.startMs) * g.width / span, -1e8, 1e8));
    };

    // The samples of each pixel column, found once for all channels; one sample on each
    // side of the view joins the lines to what lies outside.
    std::vector<int> bounds(std::size_t(g.width) + 1);
    for (int x = 0; x <= g.width; ++x)
        bounds[std::size_t(x)] = data.lowerBound(view.startMs + span * x / g.width);
    const int before = bounds.front() - 1;
    const int after = bounds.back() < data.size() ? bounds.back() : -1;
    const qint64 *times = data.times();

    std::vector<ChartRange> cols;
    const double laneHeight = double(plot.height()) / lanes;
    // Lanes lower than a line of text label in a smaller font, so that the names of
    // neighbouring lanes do not run into each other.
    const QFont font = p->font();
    QFont laneFont = font;
    if (laneHeight < fm.height() + 1) {
        const double ratio = std::max(0.6, (laneHeight - 1) / fm.height());
        if (font.pixelSize() > 0)
            laneFont.setPixelSize(std::max(1, int(font.pixelSize() * ratio)));
        else
            laneFont.setPointSizeF(font.pointSizeF() * ratio);
    }
    const QFontMetrics laneFm(laneFont, p->device());
    struct Label {
        QPoint at;
        QString text;
        QColor colour;
    };
    std::vector<Label> labels;
    // A one-pixel rule between lanes (a fill: the same pixels as a thin line, and far
    // cheaper to draw).
    auto separator = [&](int y) {
        p->fillRect(QRect(plot.left(), y, plot.width(), 1), QColor(0xc0, 0xc0, 0xc0));
    };
    for (int lane = 0; lane < lanes; ++lane) {
        const int c = view.channels[std::size_t(lane)];
        const qint32 *v = data.column(c);
        qint32 lo = std::numeric_limits<qint32>::max();
        qint32 hi = std::numeric_limits<qint32>::min();
        data.valueRanges(c, bounds, cols);
        for (const ChartRange &col : cols) {
            lo = std::min(lo, col.lo);
            hi = std::max(hi, col.hi);
        }
        const bool hasBefore = before >= 0 && v[before] != kNoValue;
        const bool hasAfter = after >= 0 && v[after] != kNoValue;
        if (lo > hi) { // nothing in view: scale on the neighbours
            if (!hasBefore && !hasAfter) {
                // A channel without values here keeps its lane and its name.
                const int laneTop = plot.top() + int(lane * laneHeight);
                if (lane > 0)
                    separator(laneTop);
                if (laneFm.height() > laneHeight + 4)
                    continue;
                const QString name =
                    c < names.size() ? names[c] : QString::fromLatin1(logChannels()[c].name);
                const QString label = name + QStringLiteral(": –");
                labels.push_back({QPoint(plot.left() + 4, laneTop + laneFm.ascent() + 1), label,
                                  chartChannelColor(c)});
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
        // A little room above and below the line; a low lane keeps most of its height for it.
        const double margin = std::min(fm.height() * 0.25 + 2, laneHeight * 0.12);
        const double top = plot.top() + lane * laneHeight + margin;
        const double bottom = plot.top() + (lane + 1) * laneHeight - margin;
        const double scale = (bottom - top) / (vmax - vmin);
        // y = bottom - (r / factor - vmin) * scale, in the line pixels: one multiply-add.
        const double y0 = (bottom + vmin * scale) * g.sy + g.ty + 0.5;
        const double dy = scale / factor * g.sy;
        auto yOf = [&](qint32 r) { return int(std::floor(y0 - r * dy)); };

        const QColor colour = chartChannelColor(c);
        const int laneTop = plot.top() + int(lane * laneHeight);
        const int laneBottom = plot.top() + int((lane + 1) * laneHeight);
        auto draw = [&](auto &out) {
            out.setColour(colour);
            out.begin();
            // The last drawn point and the sample it stands for, to join the next one.
            int lastX = 0, lastY = 0, lastIndex = -1;
            if (hasBefore) {
                lastX = pxOf(times[before]);
                lastY = yOf(v[before]);
                lastIndex = before;
            }
            for (int x = 0; x < g.width; ++x) {
                const int b = bounds[std::size_t(x)], e = bounds[std::size_t(x) + 1];
                if (b == e)
                    continue;
                const ChartRange &col = cols[std::size_t(x)];
                // A missing value or a long gap breaks the line.
                if (!col.any()) {
                    lastIndex = -1;
                    continue;
                }
                const int px = g.left + x;
                if (lastIndex >= 0 && v[b] != kNoValue &&
                    times[b] - times[lastIndex] <= view.maxGapMs)
                    out.line(lastX, lastY, px, yOf(v[b]));
                out.vertical(px, yOf(col.lo), yOf(col.hi));
                lastX = px;
                // Only a valid last sample is joined on, so its value is the one to use.
                lastIndex = v[e - 1] != kNoValue ? e - 1 : -1;
                if (lastIndex >= 0)
                    lastY = yOf(v[e - 1]);
            }
            if (hasAfter && lastIndex >= 0 && times[after] - times[lastIndex] <= view.maxGapMs)
                out.line(lastX, lastY, pxOf(times[after]), yOf(v[after]));
            out.flush();
        };
        if (pixels)
            draw(*pixels);
        else
            draw(*painted);

        // The lane's name and scale in its colour.
        if (lane > 0)
            separator(laneTop);
        if (laneFm.height() > laneHeight + 4)
            continue; // too low for any text: the cursor reads its values
        const QString unit = c < units.size() ? units[c] : QString();
        const QString name =
            c < names.size() ? names[c] : QString::fromLatin1(logChannels()[c].name);
        // Name and scale at the lane's left, so the newest samples at the right stay clear;
        // one text for the top line.
        const int textTop = laneTop + laneFm.ascent() + 1;
        const QString high = valueText(c, vmax, decimalMark), low = valueText(c, vmin, decimalMark);
        QString scaleText;
        if (lo == hi) { // one value throughout: that value, not the padded scale
            scaleText = QStringLiteral("%1 %2").arg(valueText(c, lo / factor, decimalMark), unit);
        } else if (laneHeight >= 2.5 * laneFm.height()) {
            scaleText = QStringLiteral("%1 %2").arg(high, unit);
            labels.push_back({QPoint(plot.left() + 4, laneBottom - laneFm.descent() - 1),
                              QStringLiteral("%1 %2").arg(low, unit), colour});
        } else { // a low lane: its scale on one line
            scaleText = QStringLiteral("%1 … %2 %3").arg(low, high, unit);
        }
        labels.push_back(
            {QPoint(plot.left() + 4, textTop), name + QStringLiteral("  ") + scaleText, colour});
    }
    // The lanes' texts over all the lines, in one font.
    // Each on a light ground, so that a line passing under it does not cross its letters.
    p->setFont(laneFont);
    const QColor ground(255, 255, 255, 200);
    for (const Label &l : labels) {
        const int w = laneFm.horizontalAdvance(l.text);
        p->fillRect(QRect(l.at.x() - 2, l.at.y() - laneFm.ascent(), w + 4, laneFm.height()),
                    ground);
        p->setPen(l.colour);
        p->drawText(l.at, l.text);
    }
    p->setFont(font);

    if (view.cursor && view.cursorMs >= view.startMs && view.cursorMs <= view.endMs) {
        const int cx = xOf(view.cursorMs);
        p->setPen(QPen(Qt::black, 0, Qt::DashLine));
        p->drawLine(cx, plot.top(), cx, plot.bottom());
        QStringList rows;
        QList<QColor> colours;
        rows << timeText(view.cursorMs, 0, decimalMark);
        colours << Qt::black;
        for (const ChartReading &r : readings(data, view)) {
            const QString name = r.channel < names.size()
                                     ? names[r.channel]
                                     : QString::fromLatin1(logChannels()[r.channel].name);
            const QString unit = r.channel < units.size() ? units[r.channel] : QString();
            rows << QStringLiteral("%1: %2 %3")
                        .arg(name,
                             r.valid ? valueText(r.channel, r.value, decimalMark)
                                     : QStringLiteral("–"),
                             r.valid ? unit : QString());
            colours << chartChannelColor(r.channel);
        }
        // As many columns of rows as the plot's height needs.
        const int perColumn = std::max(1, (plot.height() - 14) / fm.height());
        const int columns = (int(rows.size()) + perColumn - 1) / perColumn;
        const int shownRows = std::min(int(rows.size()), perColumn);
        std::vector<int> left(std::size_t(columns) + 1, 0);
        for (int k = 0; k < columns; ++k) {
            int w = 0;
            for (int i = k * perColumn; i < std::min(int(rows.size()), (k + 1) * perColumn); ++i)
                w = std::max(w, fm.horizontalAdvance(rows[i]));
            left[std::size_t(k) + 1] = left[std::size_t(k)] + w + (k + 1 < columns ? 12 : 0);
        }
        QRect box(cx + 8, plot.top() + 4, left.back() + 10, fm.height() * shownRows + 6);
        if (box.right() > plot.right())
            box.moveRight(cx - 8);
        if (box.left() < plot.left() + 1)
            box.moveLeft(plot.left() + 1);
        p->setPen(QColor(0x80, 0x80, 0x80));
        p->setBrush(QColor(255, 255, 255, 230));
        p->drawRect(box);
        for (int i = 0; i < rows.size(); ++i) {
            const int k = i / perColumn, row = i % perColumn;
            p->setPen(colours[i]);
            p->drawText(box.left() + 5 + left[std::size_t(k)],
                        box.top() + 3 + fm.ascent() + row * fm.height(), rows[i]);
        }
    }
    p->restore();
}
