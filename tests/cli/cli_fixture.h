/*
 * Runs the command line program and simulated units as real processes and collects what they leave
 * behind. A test starts its SimProcess objects, asserts ready, writes a parameter file, passes the
 * units' links to cli(), and then checks the exit code, both output streams and stored(). The
 * units, files and settings of a test share one temporary directory, which the fixture owns and
 * which therefore outlives the units a test body creates.
 */
#pragma once
// The built korvalent-cli and simulated units, each a ztq71-sim process of its own.
#include "files/param_file.h"
#include "memory_file.h"
#include "params/defaults.h"
#include "params/image_rules.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// One simulated unit on a pseudo-terminal, keeping its memory in a file.
class SimProcess {
public:
    // The first line the simulator prints must be its own link path; only then does ready become
    // true, so tests assert it before using the port.
    SimProcess(const QTemporaryDir &dir, const QString &name, const QStringList &extra = {}) {
        link = dir.filePath(name);
        memory = dir.filePath(name + QStringLiteral(".mem"));
        process.start(QStringLiteral(KV_SIM_EXE),
                      QStringList{QStringLiteral("--link"), link, QStringLiteral("--memory"),
                                  memory, QStringLiteral("--save-ms"), QStringLiteral("0"),
                                  QStringLiteral("--seed"), QStringLiteral("7")} +
                          extra);
        QDeadlineTimer deadline(10000);
        while (!process.canReadLine() && !deadline.hasExpired())
            process.waitForReadyRead(100);
        ready = QString::fromLocal8Bit(process.readLine()).trimmed() == link;
    }
    // A unit still running after these 5 seconds is killed when the QProcess member is destroyed.
    ~SimProcess() {
        process.terminate();
        process.waitForFinished(5000);
    }
    UnitMemory stored() const {
        // A unit that was never written keeps its factory memory and no file yet.
        UnitMemory m = factoryUnitMemory();
        bool exists = false;
        QString error;
        loadUnitMemory(memory, m, &exists, &error);
        return m;
    }

    QString link;
    QString memory;
    QProcess process;
    bool ready = false;
};

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class CliProcessTest : public ::testing::Test {
protected:
    static constexpr int kOtherBike = 5;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        env = QProcessEnvironment::systemEnvironment();
        // Settings and runtime files go to the temporary directory, which keeps the user's own
        // ones out of the run. Only children given env see this; SimProcess keeps the test's
        // environment.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        QDir(dir.path()).mkpath(QStringLiteral("runtime"));
        // The XDG rules want the runtime directory accessible to its owner alone, mode 0700.
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner |
                                                                           QFileDevice::WriteOwner |
                                                                           QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    }

    CliRun cli(const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KV_CLI_EXE), args);
        EXPECT_TRUE(p.waitForFinished(60000)) << args.join(' ').toStdString();
        return CliRun{p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                      QString::fromLocal8Bit(p.readAllStandardError())};
    }

    // A valid parameter set that differs from a fresh unit's: another preset's defaults
    // with its own limiter and advance map.
    QString parameterFile(const char *name, quint8 limiter) {
        ParamImage image{};
        image[AdrbBike] = kOtherBike;
        GroupSelection groups;
        resetToDefaults(image, groups, kAllGroups);
        image[AdrbLimiter] = limiter;
        // Adding the limiter shifts the whole map, so cell 0 is 123 % 40 = 3 for limiter 123 but
        // 99 % 40 = 19 for limiter 99. Limiters 40 apart would give the same map.
        for (int i = 0; i < kAdvanceCellCount; ++i)
            image[size_t(AdrbAdvance + i)] = static_cast<quint8>((i * 13 + limiter) % 40);
        validateImage(image);
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(writeParameterFile(path, image, std::nullopt));
        return path;
    }
    static ParamImage fileImage(const QString &path) {
        ParamImage image{};
        loadParameterFile(path, image, -1, {});
        validateImage(image);
        return image;
    }
    // Both images are taken by value, so clearing the byte changes only the copies.
    static bool equalButReadProhibit(ParamImage a, ParamImage b) {
        a[kReadProhibitOffset] = b[kReadProhibitOffset] = 0;
        return a == b;
    }

    QTemporaryDir dir;
    QProcessEnvironment env;
};
