#include "cli/progress_board.h"

#include <QMutexLocker>

namespace {
constexpr int kBarWidth = 10;
constexpr int kLineWidth = 160; // a redrawn line longer than the terminal would scroll
} // namespace

ProgressBoard::ProgressBoard(QTextStream *err, bool terminal, const QStringList &titles)
    : m_err(err), m_terminal(terminal) {
    for (const QString &t : titles)
        m_rows.push_back(Row{t, UnitProgress{}, QString()});
}

void ProgressBoard::update(int unit, const UnitProgress &progress) {
    QMutexLocker lock(&m_mutex);
    if (unit < 0 || unit >= static_cast<int>(m_rows.size()))
        return;
    Row &r = m_rows[static_cast<size_t>(unit)];
    r.progress = progress;
    // Plain lines name every phase as it begins: a phase may be over before the next
    // drawing, at the pace of the line.
    if (!m_terminal && m_err && printPhase(r))
        m_err->flush();
}

bool ProgressBoard::printPhase(Row &r) {
    if (r.progress.phase.isEmpty() || r.progress.phase == r.lastPhasePrinted)
        return false;
    r.lastPhasePrinted = r.progress.phase;
    *m_err << r.title << ": " << r.progress.phase << '\n';
    return true;
}

QString ProgressBoard::bar(const UnitProgress &p) const {
    // A maximum of 0 would divide by zero, hence the floor of 1. A value of 37 out of 50 gives 370
    // / 50 = 7 marks and 3 spaces.
    const int max = std::max(1, p.maximum);
    const int filled = std::clamp(p.value * kBarWidth / max, 0, kBarWidth);
    return QStringLiteral("[%1%2]").arg(QString(filled, QLatin1Char('#')),
                                        QString(kBarWidth - filled, QLatin1Char(' ')));
}

void ProgressBoard::draw() {
    if (!m_err)
        return;
    QMutexLocker lock(&m_mutex);
    if (m_terminal) {
        QStringList parts;
        for (const Row &r : m_rows)
            parts.append(
                QStringLiteral("%1 %2 %3").arg(r.title, bar(r.progress), r.progress.phase));
        QString line = parts.join(QStringLiteral("  "));
        if (line.size() > kLineWidth)
            line = line.left(kLineWidth);
        *m_err << '\r' << line << QStringLiteral("\x1b[K");
        m_drawn = true;
    } else {
        for (Row &r : m_rows)
            printPhase(r);
    }
    m_err->flush();
}

void ProgressBoard::finish() {
    // Draws once more, so progress stored since the last draw is still shown.
    draw();
    if (m_terminal && m_drawn && m_err) {
        *m_err << '\n';
        m_err->flush();
    }
}
