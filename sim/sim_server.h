#pragma once
// The simulated unit on a pseudo-terminal: takes request frames from the line, lets the
// unit answer, shapes the answers by the fault settings, and keeps the memory file.
// Runs on the Qt event loop of the thread that owns it (a socket notifier on the master).

#include "fault_injector.h"
#include "pseudo_terminal.h"
#include "sim_unit.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>

class SimServer : public QObject {
    Q_OBJECT
public:
    explicit SimServer(const UnitSettings &settings = UnitSettings(), quint32 seed = 1,
                       QObject *parent = nullptr);
    ~SimServer() override;

    // Keeps the unit's memory in `path`: loaded now if the file exists, saved after every
    // change. Returns false (and leaves the memory alone) when the file is unreadable.
    bool useMemoryFile(const QString &path, QString *error);
    // Opens the pseudo-terminal (and the link at `linkPath` if given) and starts answering.
    bool start(const QString &linkPath, QString *error);
    // Closes the terminal: a program using it sees the unit unplugged.
    void stop();
    bool isRunning() const { return m_pty.isOpen(); }

    // The path a program opens: the link if one was made, else the slave device.
    QString portPath() const;
    QString slavePath() const { return m_pty.slavePath(); }

    SimUnit &unit() { return m_unit; }
    FaultSettings &faults() { return m_faults; }
    // Milliseconds on the unit's clock.
    std::int64_t nowMs() const { return m_clock.elapsed(); }

    // Counters of intact requests taken from the line, by header byte.
    int requestsReceived(std::uint8_t header) const { return m_requests[header]; }
    int totalRequests() const { return m_totalRequests; }
    int repliesSent() const { return m_repliesSent; }

    // After this long without a request the program that had the port is taken to be gone
    // and its exclusive hold on the terminal is lifted (it polls every 330 ms while alive).
    void setIdleReleaseMs(int ms) { m_idleReleaseMs = ms; }

    // One line per frame on the given sink (headers and sizes only; data may hold a lock
    // code and is never logged).
    void setLog(std::function<void(const QString &)> log) { m_log = std::move(log); }
    // Every reply as it went onto the line (after the fault settings shaped it), so a test
    // can hold what a program made of the line against what the unit sent.
    void setSentSink(std::function<void(const QByteArray &)> sink) { m_sent = std::move(sink); }
    // Problems the user must hear of whether or not frames are logged (a memory file that
    // cannot be written).
    void setWarningSink(std::function<void(const QString &)> warn) { m_warn = std::move(warn); }

    // Largest number of unread bytes kept while looking for a frame.
    static constexpr int kMaxPendingInput = 4096;
    // A pause longer than this inside a frame ends it: the partial frame is discarded.
    static constexpr int kFrameGapMs = 50;
    static constexpr int kDefaultIdleReleaseMs = 3000;

signals:
    void requestReceived(quint8 header);
    void memoryChanged();

private:
    void onReadable();
    void handleFrame(const Frame &request);
    void send(const QByteArray &bytes, quint8 header);
    void log(const QString &line) const;
    void checkIdle();

    PseudoTerminal m_pty;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_idleTimer;
    int m_idleReleaseMs = kDefaultIdleReleaseMs;
    bool m_idleLogged = false;
    SimUnit m_unit;
    FaultSettings m_faults;
    FaultInjector m_injector;
    QElapsedTimer m_clock;
    QByteArray m_input;
    std::int64_t m_lastInputMs = 0;
    QString m_memoryPath;
    std::array<int, 256> m_requests{};
    int m_totalRequests = 0;
    int m_repliesSent = 0;
    int m_session = 0; // counts start()s: a late reply never reaches a newer terminal
    std::function<void(const QString &)> m_log;
    std::function<void(const QString &)> m_warn;
    std::function<void(const QByteArray &)> m_sent;
};
