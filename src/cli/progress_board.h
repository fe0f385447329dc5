#pragma once
// Progress of several units on standard error: on a terminal one line redrawn in place,
// otherwise a plain line whenever a unit enters a new phase (log files stay readable).

#include "cli/unit_job.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <vector>

class ProgressBoard {
public:
    ProgressBoard(QTextStream *err, bool terminal, const QStringList &titles);

    // Thread-safe: called from the units' threads.
    void update(int unit, const UnitProgress &progress);
    // Draws what changed (the main thread, a few times a second).
    void draw();
    // Ends the redrawn line so that results start on a line of their own.
    void finish();

private:
    struct Row {
        QString title;
        UnitProgress progress;
        QString lastPhasePrinted;
    };
    QString bar(const UnitProgress &p) const;
    // Plain lines: writes the row's phase once it changed; false when it did not.
    bool printPhase(Row &r);

    QTextStream *m_err;
    bool m_terminal;
    QMutex m_mutex;
    std::vector<Row> m_rows;
    bool m_drawn = false;
};
