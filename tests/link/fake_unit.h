/*
 * Stands in for the serial line and the device at its other end, so that the link code can be
 * tested without hardware or waiting. A full frame written to the open port goes straight to the
 * unit's answer(), and the reply bytes join the port's incoming queue until they are read. The
 * unit keeps its memory, status and lock code between frames, which lets a later request see the
 * effect of an earlier one. Tests steer it through the public fields and may change them between
 * two ticks.
 */
#pragma once
// A fake serial port with a scripted unit behind it, for tick-by-tick tests of the
// command timer. Each written frame may queue one reply, readable at the next tick.

#include "link/frame.h"
#include "link/serial_port.h"

#include <QByteArray>
#include <array>
#include <functional>
#include <memory>
#include <vector>

struct FakeUnit {
    ParamImage memory{};
    std::array<std::uint8_t, kFrameDataSize> status{};
    bool silent = false;
    bool corruptReplies = false; // flips one data bit in every command reply
    bool refuseLock = false;
    bool echoWrong = false; // echoes a written block with one byte changed
    std::array<std::uint8_t, 8> storedCode{};
    // Every request is recorded before the silent check, so frames the unit does not answer are
    // counted too.
    std::vector<Frame> received;
    // Monitor reply to send (sealed on use); empty header means none.
    Frame monitorReply{};

    FakeUnit() {
        status[kStatusVersionMajorPos] = kProgramVersionMajor;
        status[kStatusVersionMinorPos] = kProgramVersionMinor;
        status[kStatusReadPermissionPos] = kStatusReadPermitted;
        monitorReply[0] = kMonitorReplyHeader;
        monitorReply[100] = kProgramVersionMajor;
        monitorReply[99] = kProgramVersionMinor;
    }

    // The reply to one request, or nothing.
    QByteArray answer(const Frame &request) {
        received.push_back(request);
        if (silent)
            return {};
        if (request[0] == kMonitorRequestHeader) {
            // The reply is sealed on a copy, so a test can change single bytes of monitorReply at
            // any time without sealing it again.
            Frame r = monitorReply;
            sealFrame(r);
            return bytes(r);
        }
        Frame r{};
        const std::uint8_t header = request[0];
        const int block = header & kHeaderBlockMask;
        const std::uint8_t *data = request.data() + kFrameDataPos;
        // The reply repeats the request header with the reply flag toggled: a read of block 1,
        // 0x41, is answered with 0xC1.
        r[0] = header ^ kReplyFlag;
        std::uint8_t *out = r.data() + kFrameDataPos;
        if (header & kHeaderReadFlag) {
            if (block == 0)
                std::copy(status.begin(), status.end(), out);
            else
                std::copy_n(memory.begin() + (block - 1) * 100, 100, out);
        } else if (block == 0) {
            // The acknowledgement is cleared on every write to block 0, so it can only stem from
            // the request being answered.
            status[kStatusResetAckPos] = 0;
            if (data[kResetKeyPos1] == kResetKey1 && data[kResetKeyPos2] == kResetKey2)
                status[kStatusResetAckPos] = kStatusResetAck;
            // A refused lock and a wrong unlock code both leave the flag as it was and still get a
            // regular reply. The sender has to notice the failure from the status bytes.
            if (data[kLockActionPos] == kLockActionLock && !refuseLock) {
                status[kStatusLockFlagPos] = 1;
                std::copy_n(data + kPasswordCodePos, 8, storedCode.begin());
                std::copy_n(data + kLockIdPos, 8, status.begin() + kStatusLockIdPos);
            } else if (data[kLockActionPos] == kLockActionUnlock &&
                       std::equal(storedCode.begin(), storedCode.end(), data + kPasswordCodePos)) {
                status[kStatusLockFlagPos] = 0;
            }
            std::copy(status.begin(), status.end(), out);
        } else {
            // Blocks count from 1, so block 2 fills memory bytes 100 to 199. A locked unit skips
            // the store but still echoes the data.
            if (status[kStatusLockFlagPos] == 0)
                std::copy_n(data, 100, memory.begin() + (block - 1) * 100);
            std::copy_n(data, 100, out);
            if (echoWrong)
                out[50] ^= 0x01;
        }
        // The order separates two faults. echoWrong changes the data before sealing and gives a
        // valid frame with wrong content, while corruptReplies changes a bit afterwards, so the
        // check of the frame itself fails.
        sealFrame(r);
        if (corruptReplies)
            r[30] ^= 0x04;
        return bytes(r);
    }

    static QByteArray bytes(const Frame &f) {
        return QByteArray(reinterpret_cast<const char *>(f.data()), static_cast<int>(f.size()));
    }
};

class FakePort : public SerialPort {
public:
    // The unit is shared, so it keeps its state when a test replaces the port. With a null unit
    // the port only records what is written.
    explicit FakePort(std::shared_ptr<FakeUnit> unit) : m_unit(std::move(unit)) {}

    bool openFails = false;
    QString failReason = QStringLiteral("No such device");
    SerialOpenError failKind = SerialOpenError::Other;
    std::vector<QString> openedPaths;
    QByteArray incoming;

    bool open(const QString &path, QString *reason) override {
        // Failed attempts are recorded as well, which lets tests count retries.
        openedPaths.push_back(path);
        if (openFails) {
            if (reason)
                *reason = failReason;
            m_open = false;
            m_lastError = failKind;
            return false;
        }
        m_open = true;
        m_lastError = SerialOpenError::None;
        return true;
    }
    SerialOpenError lastOpenError() const override { return m_lastError; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    qint64 bytesWaiting() override { return m_open ? incoming.size() : 0; }
    QByteArray read(qint64 maxBytes) override {
        const QByteArray out = incoming.left(maxBytes);
        incoming.remove(0, out.size());
        return out;
    }
    bool writeAndWait(const QByteArray &bytes) override {
        if (!m_open)
            return false;
        written.push_back(bytes);
        // Only a write of exactly one frame reaches the unit; other sizes are recorded without a
        // reply.
        if (m_unit && bytes.size() == static_cast<int>(kFrameSize)) {
            Frame f;
            std::copy_n(reinterpret_cast<const std::uint8_t *>(bytes.constData()), kFrameSize,
                        f.begin());
            incoming += m_unit->answer(f);
        }
        return true;
    }

    std::vector<QByteArray> written;

private:
    std::shared_ptr<FakeUnit> m_unit;
    bool m_open = false;
    SerialOpenError m_lastError = SerialOpenError::None;
};
