#pragma once
// The raw serial line to the unit, behind an interface so that tests use a fake port.
//
// The command timer calls bytesWaiting() once per tick, read() only when a whole frame
// can be there, and writeAndWait() for every frame it sends. Nothing here blocks except
// writeAndWait(), which returns once the frame has left the port (or the write timed out).

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// Line settings: 57600 baud, 8 data bits, no parity, 1 stop bit; flow control as found.
constexpr qint32 kSerialBaudRate = 57600;
// Input queue of the port; a unit that floods us can never grow memory beyond this.
constexpr qint64 kSerialInputQueueSize = 10000;
// Longest wait for a 102-byte frame to leave the port (it takes about 18 ms on the line).
constexpr std::chrono::milliseconds kSerialWriteTimeout{100};

// Why an open failed, as far as the user can act on it.
enum class SerialOpenError {
    None,
    Permission, // the user may not use the device (not in its group)
    Missing,    // no such device
    Busy,       // another program holds the device
    Other,      // anything else: the system's own text explains it
};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens `path` for exclusive reading and writing with the line settings above.
    // On failure returns false and sets `reason` to a short English explanation (a
    // permission problem names the group that owns the device).
    virtual bool open(const QString &path, QString *reason) = 0;
    // The kind of the last failed open (None after a successful one). Ports that cannot
    // tell report Other, so the reason text of open() is shown as it is.
    virtual SerialOpenError lastOpenError() const { return SerialOpenError::Other; }
    // Closes the port if open; safe to call on a closed port.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Bytes received and not yet read (0 on a closed port).
    virtual qint64 bytesWaiting() = 0;
    // Reads up to `maxBytes` of the received bytes without blocking.
    virtual QByteArray read(qint64 maxBytes) = 0;
    // Writes all of `bytes` and waits until they have left the port. Errors are ignored
    // by the protocol (a lost frame is resent), so the result is informational only.
    virtual bool writeAndWait(const QByteArray &bytes) = 0;
    // Blocks until more bytes have arrived or `ms` have passed; true when bytes wait.
    // For a caller that reads replies as they arrive instead of once per tick. A port that
    // cannot wait for its device pauses briefly and reports what waits.
    virtual bool waitForData(int ms) {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 1)));
        return bytesWaiting() > 0;
    }
    // For a caller that waits on many ports at once: a descriptor that turns readable when
    // bytes arrive, or -1 when the port has none (the caller then asks bytesWaiting() often).
    virtual int readHandle() const { return -1; }
    // Bytes already taken from the device into the port's own buffer and not yet read; they
    // do not make readHandle() readable again.
    virtual qint64 bytesBuffered() const { return 0; }
};

using SerialPortFactory = std::function<std::unique_ptr<SerialPort>()>;

// The QSerialPort implementation used by the application and the end-to-end tests.
std::unique_ptr<SerialPort> createSerialPort();
