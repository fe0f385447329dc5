// The built korvalent-cli against simulated units, each a ztq71-sim process of its own.
#include "files/param_file.h"
#include "memory_file.h"
#include "params/image_rules.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One simulated unit on a pseudo-terminal, keeping its memory in a file.
class SimProcess {
public:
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
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        QDir(dir.path()).mkpath(QStringLiteral("runtime"));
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

    // A valid parameter set that differs from a fresh unit's.
    QString parameterFile(const char *name, quint8 limiter) {
        ParamImage image{};
        for (int i = 0; i < kImageSize; ++i)
            image[i] = static_cast<quint8>(i * 7 + 3);
        image[AdrbLimiter] = limiter;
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
    static bool equalButReadProhibit(ParamImage a, ParamImage b) {
        a[kReadProhibitOffset] = b[kReadProhibitOffset] = 0;
        return a == b;
    }

    QTemporaryDir dir;
    QProcessEnvironment env;
};

} // namespace

TEST_F(CliProcessTest, ProgramsSeveralUnitsAtOnceAndReportsEach) {
    SimProcess a(dir, QStringLiteral("ttyA")), b(dir, QStringLiteral("ttyB")),
        bad(dir, QStringLiteral("ttyC"),
            {QStringLiteral("--drop"), QStringLiteral("20"), QStringLiteral("--corrupt"),
             QStringLiteral("10")});
    ASSERT_TRUE(a.ready && b.ready && bad.ready);
    const QString file = parameterFile("set.qtr", 123);

    const CliRun run = cli({QStringLiteral("program"), file, QStringLiteral("-p"), a.link,
                            QStringLiteral("-p"), b.link, QStringLiteral("-p"), bad.link});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    for (const SimProcess *s : {&a, &b, &bad}) {
        EXPECT_TRUE(run.out.contains(s->link + QStringLiteral(": programmed and verified")))
            << run.out.toStdString();
        EXPECT_TRUE(equalButReadProhibit(s->stored().image, fileImage(file)))
            << s->link.toStdString();
        EXPECT_EQ(s->stored().programmings, 1);
    }
    // Not a terminal: progress comes as plain lines, one per phase and unit.
    EXPECT_TRUE(run.err.contains(a.link + QStringLiteral(": writing")));
    EXPECT_FALSE(run.err.contains(QLatin1Char('\r')));
}

TEST_F(CliProcessTest, ReadVerifyAndInfoAgainstOneUnit) {
    SimProcess unit(dir, QStringLiteral("ttyU"),
                    {QStringLiteral("--name"), QStringLiteral("RACE7")});
    ASSERT_TRUE(unit.ready);
    const QString read = dir.filePath(QStringLiteral("read.qtr"));
    CliRun run = cli(
        {QStringLiteral("read"), QStringLiteral("-o"), read, QStringLiteral("--port"), unit.link});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(equalButReadProhibit(fileImage(read), unit.stored().image));

    run = cli({QStringLiteral("verify"), read, QStringLiteral("-p"), unit.link});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral(": equal")));

    const QString other = parameterFile("other.qtr", 99);
    run = cli({QStringLiteral("verify"), other, QStringLiteral("-p"), unit.link});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("different")));
    EXPECT_EQ(unit.stored().programmings, 0); // verify never writes

    run = cli({QStringLiteral("info"), QStringLiteral("-p"), unit.link});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("firmware:     80.02"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("unit:         RACE7")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("lock:         unlocked")));
}

TEST_F(CliProcessTest, FailuresEndWithTheirExitCodeAndAClearMessage) {
    SimProcess silent(dir, QStringLiteral("ttyS"), {QStringLiteral("--silent")});
    SimProcess other(dir, QStringLiteral("ttyV"),
                     {QStringLiteral("--unit-version"), QStringLiteral("80.01")});
    SimProcess closed(dir, QStringLiteral("ttyN"), {QStringLiteral("--no-read")});
    ASSERT_TRUE(silent.ready && other.ready && closed.ready);
    const QString file = parameterFile("set.qtr", 110);
    const QString notAFile = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(notAFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just some words\n");
    }
    struct Case {
        QStringList args;
        int exitCode;
        const char *says;
    };
    const Case cases[] = {
        {{"program", file, "-p", silent.link}, 5, "no answer"},
        {{"program", file, "-p", other.link}, 6, "80.01"},
        {{"read", "-o", dir.filePath("x.qtr"), "-p", closed.link}, 6, "forbids reading"},
        {{"program", notAFile, "-p", silent.link}, 3, "not a parameter file"},
        {{"verify", dir.filePath("missing.qtr"), "-p", silent.link}, 3, "cannot be read"},
        {{"program", file, "-p", dir.filePath("no-such-tty")}, 4, "No such device"},
        {{"frobnicate"}, 2, "unknown command"},
    };
    for (const Case &c : cases) {
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE((run.out + run.err).contains(QLatin1String(c.says)))
            << c.args.join(' ').toStdString() << "\n"
            << run.out.toStdString() << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.qtr"))));
}
