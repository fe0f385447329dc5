#pragma once
// The program's real link (QSerialPort + command timer) against ztq71-sim on a
// pseudo-terminal, ticked by hand. Each tick lets the simulator take every frame the tick
// sent before the next tick polls the port, so tests count ticks, never wall-clock time.

#include "link/command_timer.h"
#include "link/serial_port.h"
#include "params/image_rules.h"
#include "params/param_document.h"
#include "sim_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The real port, counting the frames it sends so a tick can wait for the simulator.
class CountingPort : public SerialPort {
public:
    CountingPort(std::unique_ptr<SerialPort> inner, int *framesSent)
        : m_inner(std::move(inner)), m_framesSent(framesSent) {}
    bool open(const QString &path, QString *reason) override { return m_inner->open(path, reason); }
    void close() override { m_inner->close(); }
    bool isOpen() const override { return m_inner->isOpen(); }
    qint64 bytesWaiting() override { return m_inner->bytesWaiting(); }
    QByteArray read(qint64 maxBytes) override { return m_inner->read(maxBytes); }
    bool writeAndWait(const QByteArray &bytes) override {
        const bool ok = m_inner->writeAndWait(bytes);
        if (ok)
            ++*m_framesSent;
        return ok;
    }

private:
    std::unique_ptr<SerialPort> m_inner;
    int *m_framesSent;
};

struct E2eHost : CommandHost {
    std::vector<QString> boxes;
    int unlockDialogs = 0;
    LinkDisplay display;
    std::vector<QString> messages; // every distinct message text in order

    void messageBox(const QString &text) override { boxes.push_back(text); }
    void openUnlockDialog() override { ++unlockDialogs; }
    void displayChanged(const LinkDisplay &d) override {
        display = d;
        if (d.messageVisible && (messages.empty() || messages.back() != d.messageText))
            messages.push_back(d.messageText);
    }
};

class E2eTest : public ::testing::Test {
protected:
    using Image = ParamImage;

    explicit E2eTest(const UnitSettings &settings = fastUnit(), quint32 seed = 1)
        : sim(settings, seed) {}

    static UnitSettings fastUnit() {
        UnitSettings s;
        s.saveMs = 0;
        s.rebootMs = 0;
        return s;
    }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A name of its own: the serial port's lock file is named after it.
        linkPath = dir.filePath(QStringLiteral("ztq71-") + QDir(dir.path()).dirName());
        QString error;
        ASSERT_TRUE(sim.start(linkPath, &error)) << error.toStdString();
        // The document logs every block Read stores, as the window's log does.
        QObject::connect(&doc, &ParamDocument::stepTaken,
                         [this](const ParamImage &, const ChangeSource &source) {
                             if (source.action == QStringLiteral("Read_from_unit") && source.code)
                                 loggedBlocks.push_back(*source.code);
                         });
        timer = std::make_unique<CommandTimer>(
            &host, &doc, nullptr, nullptr, [this]() -> std::unique_ptr<SerialPort> {
                return std::make_unique<CountingPort>(createSerialPort(), &framesSent);
            });
        timer->comMap().setSystemDevices({});
        timer->comMap().setOverrides({{1, linkPath}});
        timer->port().restore(0, 0);
        timer->openPort();
    }

    void TearDown() override {
        if (timer)
            timer->closePort();
    }

    const ParamImage &image() const { return doc.image(); }
    // The parameters the program holds before a command (as a file or the pages left them).
    void setImage(const ParamImage &image) { doc.replace(EditOrigin::Log, image); }

    // One tick, then the simulator takes what the tick sent and its answer reaches the port.
    void tick() {
        timer->tick();
        QDeadlineTimer deadline(2000);
        while (sim.isRunning() && sim.totalRequests() < framesSent && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Frames that went into a terminal nobody reads any more (unplugged) are forgotten.
        framesSent = std::min(framesSent, sim.totalRequests());
        QCoreApplication::processEvents();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            tick();
    }
    // Ticks until `done` holds; false after `limit` ticks. With `paceMs`, at least that long
    // passes per tick, for waits on the unit's own clock (a reboot).
    bool tickUntil(const std::function<bool()> &done, int limit = 400, int paceMs = 0) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            tick();
            if (paceMs > 0)
                QThread::msleep(static_cast<unsigned long>(paceMs));
        }
        return done();
    }
    bool runToIdle(int limit = 400) {
        return tickUntil([this] { return timer->runningCommand() == RunningCommand::Idle; }, limit);
    }
    bool connect() {
        return tickUntil([this] { return timer->connected(); }, 200);
    }
    // A valid image with every map and value different from the unit's.
    static Image validImage(quint32 seed) {
        Image image{};
        std::uint32_t x = seed * 2654435761u + 1;
        for (auto &b : image) {
            x = x * 1103515245u + 12345u;
            b = static_cast<std::uint8_t>(x >> 16);
        }
        validateImage(image);
        return image;
    }
    static bool equalButByte13(const Image &a, const ParamImage &b) {
        for (int i = 0; i < kImageSize; ++i)
            if (i != kReadProhibitOffset && a[i] != b[i])
                return false;
        return true;
    }

    QTemporaryDir dir;
    QString linkPath;
    SimServer sim;
    E2eHost host;
    ParamDocument doc;
    std::vector<int> loggedBlocks;
    int framesSent = 0;
    std::unique_ptr<CommandTimer> timer;
};
