#pragma once
// The port the unit hangs on: COM selection with "Com Auto" scanning, opening with quiet
// failures, the automatic re-open while the unit is silent, lending the port to a firmware
// loader, and the two raw transfers (poll-and-read once per tick, write-and-wait).
//
// Owned by CommandTimer, which forwards its events to the window (CommandHost).

#include "link/com_ports.h"
#include "link/serial_port.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

// Port index 0..29 selects COM1..COM30; 30 is "Com Auto", which tries COM(scan index + 1).
// The COM menu has one entry for each port index.
constexpr int kComMenuPortCount = 30;
constexpr int kComAutoIndex = kComMenuPortCount;
constexpr int kComMenuEntries = kComAutoIndex + 1;
// Scan index 0..30 walks COM1..COM31.
constexpr int kScanIndexMax = 30;
// Silent ticks between automatic re-opens, and the counter value that makes "Com Auto"
// move on at the next silent tick after a port that cannot be opened.
constexpr int kReopenTicks = 30;
constexpr int kReopenAfterFailedAuto = 200;
// Receive: nothing is read below one frame; never more than this in one read.
constexpr qint64 kReceiveBufferSize = 15000;

// Firmware loader messages: `<port index> <action>`; acted on only for the port in use.
constexpr std::uint32_t kLoaderLend = 0x7FFFFFA1;
constexpr std::uint32_t kLoaderResetAndLend = 0x7FFFFFA2;
constexpr std::uint32_t kLoaderTakeBack = 0x7FFFFFA4;

class PortEvents {
public:
    virtual ~PortEvents() = default;
    // "COM= COM3": the port now in use (with "Com Auto", the one being tried).
    virtual void portLabelChanged(const QString &caption) { (void)caption; }
    // After every open: the COM menu entry `portIndex` (0..30) carries the check mark.
    virtual void portMenuChecked(int portIndex) { (void)portIndex; }
    // A user's open of a fixed port failed; `reason` is one line of English (the command
    // timer hands its host the line in the current language where the kind is known).
    virtual void portOpenFailed(const QString &reason) { (void)reason; }
    // The port was (re)opened or an open was tried: the unit is not known to answer.
    virtual void portOpened() {}
};

class PortControl {
public:
    PortControl(SerialPortFactory factory, PortEvents *events);
    ~PortControl();

    ComPortMap &comMap() { return m_comMap; }

    // Settings restore: an index above 30 and a scan index of 30 or more become 0.
    void restore(int portIndex, int scanIndex);
    int portIndex() const { return m_portIndex; }
    int scanIndex() const { return m_scanIndex; }
    bool enabled() const { return m_enabled; }
    bool quietOpen() const { return m_quietOpen; }
    int reopenCounter() const { return m_reopenCounter; }
    bool isOpen() const { return m_port && m_port->isOpen(); }
    // COM number in use (1..31) and its device path.
    int comNumber() const;
    QString devicePath() const;
    // Kind of the last failed open of the port in use.
    SerialOpenError lastOpenError() const {
        return m_port ? m_port->lastOpenError() : SerialOpenError::Other;
    }
    static QString comLabel(int comNumber); // "COM= COM3"

    // The user picked COM menu entry `index` (0..30): close, loud open.
    void select(int index);
    // Opens the port in use (nothing while lent); reports through PortEvents.
    void open();
    void close();
    // One step of the automatic re-open; called on every silent tick.
    void reopenStep();

    // Lend the port to a firmware loader (close, stop all traffic); take it back (open).
    // Both return whether the state changed.
    bool lend();
    bool takeBack();
    // Whether a loader message naming `portParam` is meant for the port in use.
    bool matchesLoaderPort(int portParam) const;

    // Reads the waiting bytes when at least one frame's worth is there (at most
    // kReceiveBufferSize); returns an empty array otherwise. Nothing while lent.
    QByteArray pollRead();
    // Sends one frame and waits until it has left. Nothing while lent.
    void writeAndWait(const QByteArray &frame);
    // Blocks until bytes arrive or `ms` pass (see SerialPort::waitForData); false while lent.
    bool waitForData(int ms);
    // See SerialPort::readHandle() and bytesBuffered(); -1 and 0 while lent or closed.
    int readHandle() const;
    qint64 bytesBuffered() const;

private:
    SerialPortFactory m_factory;
    PortEvents *m_events;
    std::unique_ptr<SerialPort> m_port;
    ComPortMap m_comMap;
    int m_portIndex = 0;
    int m_scanIndex = 0;
    bool m_enabled = true;
    bool m_quietOpen = false;
    int m_reopenCounter = 0;
};
