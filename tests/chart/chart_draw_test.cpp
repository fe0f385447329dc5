// The chart's reduction and its lines: the block pyramid gives exactly the low and high of
// every run of samples (recorded or live, across the ring's turns), and the lines written
// straight into an image are the lines QPainter draws for the same columns.

#include "chart/chart_data.h"
#include "chart/chart_painter.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

// Values with runs of missing samples, long and short, and a channel missing throughout.
LogSample noisySample(int i, std::mt19937 &rng) {
    LogSample s;
    s.tMs = qint64(i) * 330;
    std::uniform_int_distribution<int> value(-5000, 5000);
    for (int c = 0; c < kLogChannelCount; ++c) {
        const bool gap = (c == 1 && (i / 700) % 3 == 1) || (c == 2 && i % 11 == 0);
        if (c != 3 && !gap)
            s.raw[c] = value(rng);
    }
    return s;
}

bool bruteRange(const ChartData &d, int c, int b, int e, qint32 &lo, qint32 &hi) {
    lo = std::numeric_limits<qint32>::max();
    hi = kNoValue;
    for (int i = b; i < e; ++i) {
        const qint32 r = d.raw(c, i);
        if (r == kNoValue)
            continue;
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    return lo <= hi;
}

// Random runs, short and long, and the runs of a partition into pixel columns.
void expectExactRanges(const ChartData &d, std::mt19937 &rng, const char *what) {
    std::uniform_int_distribution<int> at(0, d.size());
    for (int k = 0; k < 400; ++k) {
        int b = at(rng), e = at(rng);
        if (k % 4 == 0)
            e = std::min(d.size(), b + k % 40);
        if (b > e)
            std::swap(b, e);
        for (int c : {0, 1, 2, 3}) {
            qint32 lo, hi, bl, bh;
            const bool any = d.valueRange(c, b, e, lo, hi);
            ASSERT_EQ(any, bruteRange(d, c, b, e, bl, bh))
                << what << " " << c << " " << b << ".." << e;
            if (any) {
                ASSERT_EQ(lo, bl) << what << " " << c << " " << b << ".." << e;
                ASSERT_EQ(hi, bh) << what << " " << c << " " << b << ".." << e;
            }
        }
    }
    std::vector<int> bounds;
    for (int x = 0; x <= 333; ++x)
        bounds.push_back(int(qint64(d.size()) * x / 333));
    std::vector<ChartRange> out;
    d.valueRanges(1, bounds, out);
    ASSERT_EQ(out.size(), 333u);
    for (std::size_t x = 0; x < out.size(); ++x) {
        qint32 bl, bh;
        const bool any = bruteRange(d, 1, bounds[x], bounds[x + 1], bl, bh);
        ASSERT_EQ(out[x].any(), any) << what << " column " << x;
        if (any) {
            EXPECT_EQ(out[x].lo, bl) << what << " column " << x;
            EXPECT_EQ(out[x].hi, bh) << what << " column " << x;
        }
    }
}

TEST(ChartDataTest, TheBlockRangesAreExactForARecordingAndALiveRing) {
    std::mt19937 rng(7);
    LogTable table;
    ChartData appended;
    for (int i = 0; i < 40'000; ++i) {
        LogSample s = noisySample(i, rng);
        // A hand-edited file out of time order is sorted when taken.
        if (i == 20'000)
            s.tMs = 5;
        table.tMs.push_back(s.tMs);
        for (int c = 0; c < kLogChannelCount; ++c)
            table.raw[c].push_back(s.raw[c]);
        if (i != 20'000)
            appended.append(s);
    }
    ChartData recorded;
    recorded.assign(std::move(table));
    ASSERT_EQ(recorded.size(), 40'000);
    expectExactRanges(recorded, rng, "recorded");
    expectExactRanges(appended, rng, "appended");

    // A ring that has turned several times: its pyramid drops whole blocks with the front.
    ChartData ring(5'000);
    for (int i = 0; i < 23'456; ++i) {
        ring.append(noisySample(i, rng));
        if (i == 4'999 || i == 9'100 || i == 17'000) {
            ASSERT_EQ(ring.size(), 5'000);
            expectExactRanges(ring, rng, "ring");
        }
    }
    EXPECT_EQ(ring.firstMs(), qint64(23'456 - 5'000) * 330);
    expectExactRanges(ring, rng, "ring");

    // A clock that goes back starts a new run, with a pyramid of its own.
    LogSample reset = noisySample(0, rng);
    reset.tMs = 0;
    ring.append(reset);
    ASSERT_EQ(ring.size(), 1);
    qint32 lo, hi;
    ASSERT_TRUE(ring.valueRange(0, 0, 1, lo, hi));
    EXPECT_EQ(lo, reset.raw[0]);
    EXPECT_EQ(hi, reset.raw[0]);
}

// The same picture through QPainter (recorded into a picture, so the painter cannot write
// the image's pixels) and straight into an image.
QImage throughQPainter(const ChartPainter &painter, const ChartData &d, const ChartView &v,
                       const QSize &size) {
    QPicture picture;
    {
        QPainter p(&picture);
        painter.paint(&p, QRect(QPoint(0, 0), size), d, v);
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawPicture(0, 0, picture);
    return image;
}

QImage intoImage(const ChartPainter &painter, const ChartData &d, const ChartView &v,
                 const QSize &size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    painter.paint(&p, image.rect(), d, v);
    return image;
}

// Pixels of `colour` in `a` that have none of that colour within one pixel in `b`.
int strays(const QImage &a, const QImage &b, QRgb colour) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if ((a.pixel(x, y) & 0xffffff) != (colour & 0xffffff))
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = b.valid(x + dx, y + dy) &&
                           (b.pixel(x + dx, y + dy) & 0xffffff) == (colour & 0xffffff);
            n += !near;
        }
    return n;
}

int pixelsOf(const QImage &image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

TEST(ChartDrawTest, LinesInTheImageMatchTheLinesQPainterDraws) {
    std::mt19937 rng(11);
    ChartData d;
    for (int i = 0; i < 30'000; ++i) {
        LogSample s;
        s.tMs = qint64(i) * 330 + (i > 15'000 ? 20'000 : 0); // a pause in the middle
        s.set(LogChannel::Rpm, 3000 + 2500 * std::sin(i * 0.013) + rng() % 300);
        s.set(LogChannel::ThrottlePct, (i / 40) % 100);
        if (i % 500 > 30) // the advance drops out now and then
            s.set(LogChannel::Adv1Deg, 10 + (i % 23));
        d.append(s);
    }
    ChartPainter painter;
    const QSize size(900, 360);
    struct Span {
        qint64 from, to;
    } spans[] = {{d.firstMs(), d.lastMs()},
                 {1'000'000, 1'120'000},
                 {15'000 * 330 - 30'000, 15'000 * 330 + 40'000},
                 {-10'000, 20'000}};
    for (const Span &s : spans) {
        ChartView v;
        v.startMs = s.from;
        v.endMs = s.to;
        v.channels = {LogChannel::Rpm, LogChannel::ThrottlePct, LogChannel::Adv1Deg};
        const QImage qt = throughQPainter(painter, d, v, size);
        const QImage direct = intoImage(painter, d, v, size);
        for (int c : v.channels) {
            const QRgb colour = chartChannelColor(c).rgb();
            const int drawn = pixelsOf(direct, colour);
            EXPECT_GT(drawn, 300) << s.from << " " << c;
            // Rounding may put a line's end one pixel over; nothing more.
            EXPECT_LE(strays(direct, qt, colour), drawn / 200 + 2) << s.from << " " << c;
            EXPECT_LE(strays(qt, direct, colour), drawn / 200 + 2) << s.from << " " << c;
        }
    }
}

TEST(ChartDrawTest, AScaledImageGetsItsLinesInFullResolution) {
    ChartData d;
    for (int i = 0; i < 2'000; ++i) {
        LogSample s;
        s.tMs = qint64(i) * 330;
        s.set(LogChannel::Rpm, 3000 + 2500 * std::sin(i * 0.05));
        d.append(s);
    }
    ChartPainter painter;
    ChartView v;
    v.startMs = 0;
    v.endMs = d.lastMs();
    v.channels = {LogChannel::Rpm};
    QImage one = intoImage(painter, d, v, QSize(400, 200));
    QImage two(800, 400, QImage::Format_RGB32);
    two.setDevicePixelRatio(2);
    {
        QPainter p(&two);
        painter.paint(&p, QRect(0, 0, 400, 200), d, v);
    }
    const QRgb colour = chartChannelColor(LogChannel::Rpm).rgb();
    // Every device pixel column of the plot gets its own run, one pixel wide.
    int columns = 0, columnsTwo = 0;
    for (int x = 0; x < 400; ++x) {
        bool any = false;
        for (int y = 0; y < 200 && !any; ++y)
            any = (one.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
        columns += any;
    }
    for (int x = 0; x < 800; ++x) {
        bool any = false;
        for (int y = 0; y < 400 && !any; ++y)
            any = (two.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
        columnsTwo += any;
    }
    EXPECT_GT(columns, 380);
    EXPECT_GT(columnsTwo, 2 * columns - 20);
}

} // namespace

// Values and times read in the language's decimal mark; whole numbers have none.
TEST(ChartDrawTest, ValuesAndTimesUseTheDecimalMarkOfTheLanguage) {
    struct Case {
        int channel;
        double value;
        QChar mark;
        const char *text;
    } cases[] = {{LogChannel::SupplyV, 14.31, QLatin1Char(','), "14,31"},
                 {LogChannel::SupplyV, 14.31, QLatin1Char('.'), "14.31"},
                 {LogChannel::DwellMs, 3.3, QLatin1Char(','), "3,3"},
                 {LogChannel::Rpm, 10761, QLatin1Char(','), "10761"}};
    for (const Case &c : cases)
        EXPECT_EQ(ChartPainter::valueText(c.channel, c.value, c.mark), QLatin1String(c.text));
    EXPECT_EQ(ChartPainter::timeText(840'700, 0, QLatin1Char(',')), QLatin1String("14:00,7"));
    EXPECT_EQ(ChartPainter::timeText(840'700, 60'000, QLatin1Char(',')), QLatin1String("14:00"));
}
