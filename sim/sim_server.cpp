/*
 * Carries request frames from a pseudo-terminal to the simulated unit and its replies back.
 * onReadable() cuts intact frames out of m_input, handleFrame() asks the unit, saves changed
 * memory and lets the fault injector shape the reply, and send() writes it at once or after a
 * delay. Each start() opens a new session on the same unit: memory and counters carry over, while
 * pending input is dropped and the unit is powered up again.
 */
#include "sim_server.h"

#include "memory_file.h"

#include <QTimer>

SimServer::SimServer(const UnitSettings &settings, quint32 seed, QObject *parent)
    : QObject(parent), m_unit(settings), m_injector(seed) {
    // The clock must run before the first nowMs(), because elapsed() is undefined on a timer that
    // was never started.
    m_clock.start();
    m_idleTimer.setInterval(250);
    connect(&m_idleTimer, &QTimer::timeout, this, &SimServer::checkIdle);
    m_unit.setMemory(factoryUnitMemory());
    m_unit.powerUp(nowMs());
}

SimServer::~SimServer() {
    stop();
}

bool SimServer::useMemoryFile(const QString &path, QString *error) {
    // Loads into a copy, so a failed load leaves the unit as it was. The path is stored only after
    // success, so later saves don't go to a file that could not be read. With no file yet, the
    // unit keeps its present memory and the first change writes it.
    UnitMemory memory = m_unit.memory();
    bool exists = false;
    if (!loadUnitMemory(path, memory, &exists, error))
        return false;
    m_memoryPath = path;
    if (exists)
        m_unit.setMemory(memory);
    return true;
}

bool SimServer::start(const QString &linkPath, QString *error) {
    stop();
    if (!m_pty.open(linkPath)) {
        if (error)
            *error = m_pty.errorString();
        return false;
    }
    m_input.clear();
    ++m_session;
    m_notifier = std::make_unique<QSocketNotifier>(m_pty.masterFd(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SimServer::onReadable);
    m_unit.powerUp(nowMs());
    m_idleTimer.start();
    log(QStringLiteral("listening on %1").arg(portPath()));
    return true;
}

void SimServer::stop() {
    m_idleTimer.stop();
    // The notifier watches the master descriptor, so it has to go before the terminal is closed.
    m_notifier.reset();
    m_pty.close();
    m_input.clear();
}

QString SimServer::portPath() const {
    return m_pty.linkPath().isEmpty() ? m_pty.slavePath() : m_pty.linkPath();
}

void SimServer::log(const QString &line) const {
    if (m_log)
        m_log(line);
}

void SimServer::checkIdle() {
    // Any bytes count as activity, not just whole frames. With the default 3000 ms and the 250 ms
    // timer, the hold is lifted roughly 3.0 to 3.25 s after the last input and again on each idle
    // tick, but logged once per idle spell.
    if (nowMs() - m_lastInputMs <= m_idleReleaseMs) {
        m_idleLogged = false;
        return;
    }
    m_pty.releaseExclusive();
    if (!m_idleLogged)
        log(QStringLiteral("line idle: any exclusive hold on the port released"));
    m_idleLogged = true;
}

void SimServer::onReadable() {
    const std::int64_t now = nowMs();
    QByteArray chunk = m_pty.readAvailable(kMaxPendingInput);
    if (chunk.isEmpty())
        return;
    // Like the unit's receiver: a frame arrives in one go; a pause means the rest of a
    // broken frame will never come.
    if (!m_input.isEmpty() && now - m_lastInputMs > kFrameGapMs) {
        log(QStringLiteral("dropped %1 stale bytes").arg(m_input.size()));
        m_input.clear();
    }
    m_lastInputMs = now;
    m_input += chunk;
    if (m_input.size() > kMaxPendingInput)
        m_input.remove(0, m_input.size() - kMaxPendingInput);

    // Handles every complete frame in the buffer; fewer than kFrameSize bytes stay behind for the
    // next read to complete.
    while (m_input.size() >= static_cast<int>(kFrameSize)) {
        Frame frame;
        std::copy_n(reinterpret_cast<const std::uint8_t *>(m_input.constData()), kFrameSize,
                    frame.begin());
        if (!frameIntact(frame)) {
            // Out of step with the sender: slide by one byte until a frame checks.
            m_input.remove(0, 1);
            continue;
        }
        m_input.remove(0, static_cast<int>(kFrameSize));
        handleFrame(frame);
    }
}

void SimServer::handleFrame(const Frame &request) {
    const std::uint8_t header = request[kFrameHeaderPos];
    // Counted before the unit is asked, so requests it leaves unanswered are included.
    ++m_requests[header];
    ++m_totalRequests;
    emit requestReceived(header);

    const std::optional<Frame> reply = m_unit.answer(request, nowMs());
    // Saving comes before the reply is shaped, so a dropped or late reply does not hold back the
    // file. A failed save is reported, and the reply still goes out.
    if (m_unit.takeMemoryChanged()) {
        if (!m_memoryPath.isEmpty()) {
            QString error;
            if (!saveUnitMemory(m_memoryPath, m_unit.memory(), &error)) {
                const QString text = QStringLiteral("memory not saved: %1").arg(error);
                log(text);
                if (m_warn)
                    m_warn(text);
            }
        }
        emit memoryChanged();
    }
    if (!reply) {
        log(QStringLiteral("<- %1 (no answer)").arg(header, 2, 16, QLatin1Char('0')));
        return;
    }
    const ShapedReply shaped = m_injector.shape(*reply, m_faults);
    const quint8 replyHeader = (*reply)[kFrameHeaderPos];
    if (shaped.dropped) {
        log(QStringLiteral("<- %1, reply %2 dropped")
                .arg(header, 2, 16, QLatin1Char('0'))
                .arg(replyHeader, 2, 16, QLatin1Char('0')));
        return;
    }
    log(QStringLiteral("<- %1, reply %2 (%3 bytes%4)")
            .arg(header, 2, 16, QLatin1Char('0'))
            .arg(replyHeader, 2, 16, QLatin1Char('0'))
            .arg(shaped.bytes.size())
            .arg(shaped.delayMs > 0 ? QStringLiteral(", %1 ms late").arg(shaped.delayMs)
                                    : QString()));
    if (shaped.delayMs > 0) {
        // The bytes are captured by value because `shaped` is gone when the timer fires. Further
        // requests are handled meanwhile, so a later reply without delay can overtake this one.
        QTimer::singleShot(shaped.delayMs, this,
                           [this, bytes = shaped.bytes, replyHeader, session = m_session] {
                               if (session == m_session)
                                   send(bytes, replyHeader);
                           });
        return;
    }
    send(shaped.bytes, replyHeader);
}

void SimServer::send(const QByteArray &bytes, quint8 header) {
    if (!m_pty.isOpen())
        return;
    // A partly written reply is logged but not completed later, and neither the counter nor the
    // sink sees it.
    const qint64 written = m_pty.write(bytes);
    if (written == bytes.size()) {
        ++m_repliesSent;
        if (m_sent)
            m_sent(bytes);
    } else
        log(QStringLiteral("reply %1: line full, %2 of %3 bytes sent")
                .arg(header, 2, 16, QLatin1Char('0'))
                .arg(written)
                .arg(bytes.size()));
}
