/*
 * Chooses, opens and lends the serial port, and guards raw transfers so that they do nothing while
 * it is lent or closed. Each open goes through open(), which derives the COM number from the port
 * index or, with "Com Auto", from the scan index. Calls to reopenStep count silent ticks and
 * advance the scan.
 */
#include "link/port_control.h"

#include <chrono>
#include <thread>

#include "link/frame.h"

PortControl::PortControl(SerialPortFactory factory, PortEvents *events)
    : m_factory(std::move(factory)), m_events(events) {}

PortControl::~PortControl() {
    close();
}

void PortControl::restore(int portIndex, int scanIndex) {
    m_portIndex = (portIndex < 0 || portIndex > kComAutoIndex) ? 0 : portIndex;
    m_scanIndex = (scanIndex < 0 || scanIndex >= kScanIndexMax) ? 0 : scanIndex;
}

int PortControl::comNumber() const {
    return m_portIndex == kComAutoIndex ? m_scanIndex + 1 : m_portIndex + 1;
}

QString PortControl::devicePath() const {
    return m_comMap.pathFor(comNumber());
}

QString PortControl::comLabel(int comNumber) {
    return QStringLiteral("COM= COM%1").arg(comNumber);
}

// A user's choice clears the quiet flag, so a fixed port that fails is reported. While lent, the
// choice is only stored.
void PortControl::select(int index) {
    if (index < 0 || index > kComAutoIndex)
        return;
    m_portIndex = index;
    close();
    m_quietOpen = false;
    open();
}

void PortControl::open() {
    if (!m_enabled)
        return;
    if (m_events)
        m_events->portOpened();
    const int number = comNumber();
    if (m_events)
        m_events->portLabelChanged(comLabel(number));
    // The port object is created once and reused by later opens.
    if (!m_port && m_factory)
        m_port = m_factory();
    QString reason;
    const bool ok = m_port && m_port->open(m_comMap.pathFor(number), &reason);
    if (!ok) {
        if (m_portIndex == kComAutoIndex)
            m_reopenCounter = kReopenAfterFailedAuto;
        else if (!m_quietOpen && m_events)
            m_events->portOpenFailed(reason);
    }
    if (m_events)
        m_events->portMenuChecked(m_portIndex);
}

void PortControl::close() {
    if (m_port)
        m_port->close();
}

void PortControl::reopenStep() {
    ++m_reopenCounter;
    if (m_reopenCounter < kReopenTicks)
        return;
    // Must come before open(), which may set the counter to 200 again.
    m_reopenCounter = 0;
    if (!m_enabled)
        return;
    close();
    m_quietOpen = true;
    ++m_scanIndex;
    // Index 30 (COM31) is still tried, then the scan returns to COM1.
    if (m_scanIndex > kScanIndexMax)
        m_scanIndex = 0;
    open();
}

bool PortControl::lend() {
    if (!m_enabled)
        return false;
    m_enabled = false;
    close();
    return true;
}

bool PortControl::takeBack() {
    if (m_enabled)
        return false;
    // Set before open(), which returns at once while the flag is false.
    m_enabled = true;
    open();
    return true;
}

// Loader parameters count from zero: COM3 is 2.
bool PortControl::matchesLoaderPort(int portParam) const {
    return portParam == (m_portIndex == kComAutoIndex ? m_scanIndex : m_portIndex);
}

QByteArray PortControl::pollRead() {
    if (!m_enabled || !m_port || !m_port->isOpen())
        return {};
    const qint64 waiting = m_port->bytesWaiting();
    // A partial frame stays waiting for a later poll.
    if (waiting < static_cast<qint64>(kFrameSize))
        return {};
    return m_port->read(std::min(waiting, kReceiveBufferSize));
}

void PortControl::writeAndWait(const QByteArray &frame) {
    if (!m_enabled || !m_port || !m_port->isOpen())
        return;
    m_port->writeAndWait(frame);
}

int PortControl::readHandle() const {
    return m_enabled && m_port && m_port->isOpen() ? m_port->readHandle() : -1;
}

qint64 PortControl::bytesBuffered() const {
    return m_enabled && m_port && m_port->isOpen() ? m_port->bytesBuffered() : 0;
}

bool PortControl::waitForData(int ms) {
    if (!m_enabled || !m_port || !m_port->isOpen()) {
        // Nothing to wait on: keep the caller from spinning.
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return false;
    }
    return m_port->waitForData(ms);
}
