#pragma once
// One unit's errand for the command line: open its port (borrowing it from a Korvalent
// window that holds it), run one device command with the program's own command timer,
// and say how it ended. Any number of jobs run at once: each waits for its own line, and
// one wait serves all the jobs of a thread (eight to a thread).

#include "cli/cli_options.h"
#include "cli/cli_serial_port.h"
#include "cli/port_choice.h"
#include "link/command_timer.h"
#include "link/serial_port.h"
#include "params/param_image.h"

#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

enum class UnitTask {
    Info,    // status block and one monitor reply
    Read,    // the unit's parameters
    Program, // write, then verify
    Verify,  // compare the unit with the image
    Log      // read the parameters, then hand on every monitor reply until stopped
};

// Log: the unit's parameters and status block, once read; false stops the job (the log
// file could not be created).
using LogStartFn = std::function<bool(const ParamImage &image,
                                      const std::array<std::uint8_t, kFrameDataSize> &status)>;
// Log: one monitor reply, with the pick-up check of the unit's own parameters.
using LogReplyFn = std::function<void(const MonitorSample &reply, bool pickupError)>;

struct UnitJob {
    PortChoice port;
    UnitTask task = UnitTask::Info;
    ParamImage image{}; // Program and Verify: the parameters to write or compare
    // How long the unit is given, from opening the port to the end of the command; within
    // it every unanswered frame is sent again.
    int timeoutSeconds = kDefaultTimeoutSeconds;
    // Log: how long to record once the parameters are read (0: until cancelled), and what
    // is done with the parameters and the replies. The time without a reply that ends the
    // recording is timeoutSeconds.
    qint64 durationMs = 0;
    LogStartFn onLogStart;
    LogReplyFn onLogReply;
};

struct UnitProgress {
    QString phase; // "connecting", "writing", "verifying", "reading", ...
    int value = 0;
    int maximum = 1;
};
using UnitProgressFn = std::function<void(const UnitProgress &)>;

struct UnitResult {
    CliExit exit = ExitNoAnswer;
    QString message;    // one line for the user
    ParamImage image{}; // Read: what the unit holds
    std::array<std::uint8_t, kFrameDataSize> status{};
    bool haveStatus = false;
    IdentificationTexts identification;
    // The last monitor reply; none when none came.
    std::optional<MonitorSample> monitor;
    int lockState = -1;    // -1 unknown, 0 unlocked, 1 locked
    bool borrowed = false; // the port was lent by a Korvalent window and given back
    qint64 logReplies = 0; // Log: monitor replies handed on
};

// Tick length of the window's command timer; the command line keeps its resend interval
// (four ticks) but reads and sends at the pace of the line.
constexpr int kCliTickMs = 55;
// How long a window is given to let go of a port it was asked to lend.
constexpr int kBorrowWaitMs = 2000;

UnitResult runUnitJob(const UnitJob &job, const UnitProgressFn &progress = {},
                      const SerialPortFactory &factory = createCliSerialPort,
                      const std::atomic_bool *cancel = nullptr);

// Progress of job `unit` (its index in the list), reported when it changes.
using UnitsProgressFn = std::function<void(int unit, const UnitProgress &)>;

// Runs all `jobs` at once until each has ended, in even groups of at most eight: one group
// on the calling thread, each other on a thread of its own; results in job order.
// `progress` may be called from any of these threads. `between` (optional) runs on the
// calling thread between waits, at least every kPacedWaitSliceMs while a job waits for its
// line (the caller draws its progress there).
std::vector<UnitResult> runUnitJobs(const std::vector<UnitJob> &jobs,
                                    const UnitsProgressFn &progress = {},
                                    const std::function<void()> &between = {},
                                    const SerialPortFactory &factory = createCliSerialPort,
                                    const std::atomic_bool *cancel = nullptr);
