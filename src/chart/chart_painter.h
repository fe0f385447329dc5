#pragma once
// The chart's picture: one lane per channel on its own scale, time across, a cursor.
//
// Each pixel column shows the lowest and highest value of the samples that fall in it, so
// a day's log paints as fast as a minute of it and a short spike is never lost between
// columns. Painting goes through paint(QPainter*, QRect) so that the widget, the
// benchmark and the tests draw the same picture.

#include "chart/chart_data.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

struct ChartView {
    qint64 startMs = 0;
    qint64 endMs = 30'000;
    std::vector<int> channels; // lanes from the top
    bool cursor = false;
    qint64 cursorMs = 0;
    // Consecutive samples farther apart than this are not joined (link lost, log paused).
    qint64 maxGapMs = 1500;
    qint64 spanMs() const { return endMs - startMs; }
};

// The colour of a channel's line and labels.
QColor chartChannelColor(int channel);

struct ChartReading {
    int channel = 0;
    bool valid = false;
    double value = 0.0;
};

class ChartPainter {
public:
    // Names and units of the channels in the language shown.
    QStringList names;
    QStringList units;
    // The decimal mark of the language shown ("2.5" in English, "2,5" in the others).
    QChar decimalMark = QLatin1Char('.');

    void paint(QPainter *painter, const QRect &rect, const ChartData &data,
               const ChartView &view) const;

    // The plot area inside `rect` (without the time axis).
    static QRect plotRect(const QRect &rect, int fontHeight);
    // The values at the cursor's time: the sample at or before it, unless that is older
    // than the view's gap.
    static std::vector<ChartReading> readings(const ChartData &data, const ChartView &view);
    // "12:34.5"-style time of the view's axis and cursor.
    static QString timeText(qint64 ms, qint64 spanMs, QChar decimal = QLatin1Char('.'));
    static QString valueText(int channel, double value, QChar decimal = QLatin1Char('.'));
};
