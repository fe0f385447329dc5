#pragma once
// The whole window against the simulated unit: the real QSerialPort on a pseudo-terminal,
// ticked by hand so every tick's frame is answered before the next tick polls the port.
#include "window_fixture.h"

#include "memory_file.h"
#include "params/image_rules.h"
#include "sim_server.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QThread>

#include <functional>

inline UnitSettings fastUnit() {
    UnitSettings s;
    s.saveMs = 0;
    s.rebootMs = 0;
    return s;
}

class WindowE2eTest : public WindowTest {
protected:
    WindowE2eTest() : sim(fastUnit()) {}

    void SetUp() override {
        WindowTest::SetUp();
        // A name of its own: the serial port's lock file is named after it.
        linkPath = dir.filePath(QStringLiteral("ztq71-") + QDir(dir.path()).dirName());
        UnitMemory memory = factoryUnitMemory();
        memory.image[AdrbLimiter] = 123;
        // The unit holds what this program would have programmed: a valid image.
        validateImage(memory.image);
        sim.unit().setMemory(memory);
        QString error;
        ASSERT_TRUE(sim.start(linkPath, &error)) << error.toStdString();
        comOverrides = {{1, linkPath}};
    }

    // One tick, then time for the simulator to answer and for the port to take the answer.
    void step() {
        window->Timer1Timer();
        QDeadlineTimer deadline(500);
        int settled = 0;
        while (!deadline.hasExpired() && settled < 4) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            QThread::usleep(500);
            settled = sim.repliesSent() >= sim.totalRequests() ? settled + 1 : 0;
        }
    }

    bool stepUntil(const std::function<bool()> &done, int maxTicks) {
        for (int i = 0; i < maxTicks; ++i) {
            if (done())
                return true;
            step();
        }
        return done();
    }

    bool connected() { return find<QLabel>("LabelSpojeni")->isHidden(); }
    QString message() { return find<QLabel>("LabelHlaseni")->text(); }

    SimServer sim;
    QString linkPath;
};
