/*
 * Turns the simulator's command line into a filled SimOptions, or into one error message for the
 * user. Every option is declared in a single list, which serves both the help text and the parse;
 * the code after it looks each option up by the same name. Plain switches and paths are copied,
 * while text, version and lock values are checked one by one. Numbers then go through a shared
 * range check, and the ride profile comes last because it must be weighed against other engine
 * options. The first check that fails ends the work.
 */
#include "sim_options.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

// Reads one optional whole number into `out`. An absent option counts as success and leaves `out`
// alone, so the value already in the settings is the default. A bad value also leaves `out` alone
// but writes the message and returns false: with a range of 0 to 100, "101" and "5%" both fail.
bool intValue(const QCommandLineParser &p, const QString &name, int low, int high, int &out,
              QString *error) {
    if (!p.isSet(name))
        return true;
    bool ok = false;
    // toInt gives 0 for text it cannot read or that does not fit an int, so `ok` is what tells
    // such input from a typed 0.
    const int v = p.value(name).toInt(&ok);
    // The user's text is filled in last, so a "%1" typed as the value is shown as it stands and
    // cannot be taken for a place marker.
    if (!ok || v < low || v > high) {
        *error = QStringLiteral("--%1 takes a whole number from %2 to %3, not \"%4\"")
                     .arg(name)
                     .arg(low)
                     .arg(high)
                     .arg(p.value(name));
        return false;
    }
    out = v;
    return true;
}

} // namespace

// `error` must point to a string, since failures write through it unchecked; `helpText` may be
// null. `options` is filled as the checks proceed, so after a false return it can hold a mix of
// new and old values. On success `*error` is not written.
bool parseSimOptions(const QStringList &arguments, SimOptions &options, QString *error,
                     QString *helpText) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Simulated ZTQ71 ignition unit on a pseudo-terminal.\n"
        "Prints the terminal's path on standard output; open that path (or the --link path) "
        "as the unit's serial port. It keeps a 200-byte parameter memory and a status block "
        "(program version 80.02), answers Program, Verify, Read, Lock, Unlock and Reset "
        "frames, and answers monitor requests with the live values of a running engine whose "
        "advance follows the programmed map. Stop it with Ctrl+C."));
    p.addHelpOption();
    // Entries with a third string take a value; those without are plain switches. No default is
    // given to the parser, so the defaults named in the descriptions are only text: the numbers in
    // force are those already in the settings structures, and the two have to be changed together.
    // A renamed option must also be renamed where it is looked up below.
    const QList<QCommandLineOption> opts = {
        {QStringLiteral("link"),
         QStringLiteral("Create a symbolic link to the terminal at <path> (an existing link is "
                        "replaced; removed again at exit)."),
         QStringLiteral("path")},
        {QStringLiteral("memory"),
         QStringLiteral("Keep the unit's memory (parameters, lock, programming count) in "
                        "<file>: read at start if it exists, written after every change."),
         QStringLiteral("file")},
        {QStringLiteral("unit-version"),
         QStringLiteral("Report program version <major.minor> (default 80.02); any other "
                        "version makes the PC refuse the unit."),
         QStringLiteral("major.minor")},
        {QStringLiteral("no-read"),
         QStringLiteral("Forbid reading the parameters (status byte 9 = 0).")},
        {QStringLiteral("locked"),
         QStringLiteral("Start locked with the code of <password> (4 to 31 characters)."),
         QStringLiteral("password")},
        {QStringLiteral("locked-code"),
         QStringLiteral("Start locked with the raw 8-byte code given as 16 hex digits; the "
                        "unlock dialog accepts the same 16 digits."),
         QStringLiteral("hex")},
        {QStringLiteral("name"),
         QStringLiteral("Identification text the unit reports (at most 30 characters)."),
         QStringLiteral("text")},
        {QStringLiteral("save-ms"),
         QStringLiteral("Time the unit stays busy saving after a write, in ms (default 1200; "
                        "0 = never busy)."),
         QStringLiteral("ms")},
        {QStringLiteral("reboot-ms"),
         QStringLiteral("Silence after an accepted Reset, in ms (default 300)."),
         QStringLiteral("ms")},
        {QStringLiteral("engine-off"), QStringLiteral("The engine stands still (0 rpm).")},
        {QStringLiteral("rpm"),
         QStringLiteral("Hold the engine at <rpm> instead of sweeping from idle to the "
                        "limiter and back every 12 s."),
         QStringLiteral("rpm")},
        {QStringLiteral("throttle"), QStringLiteral("Hold the throttle at <percent> (0-100)."),
         QStringLiteral("percent")},
        {QStringLiteral("ride"),
         QStringLiteral("Ride the engine for minutes instead of sweeping: pulling away, gear "
                        "changes, part-throttle cruising, closing the throttle, idling and "
                        "now and then the limiter, so a recorded log covers the advance map. "
                        "<profile> is mixed (the default when none is given: town, country "
                        "road and fast stretches), city (short pulls, low gears, stops), "
                        "track (full throttle, late shifts, hard braking, the limiter), dyno "
                        "(pulls in one gear at throttle steps from 2 % to full, coasting "
                        "between) or idle-warmup (a cold engine's fast idle with blips, then "
                        "off into town). An input 2 set to Clutch master follows the clutch "
                        "lever. --seed chooses the ride; not with --rpm, --throttle or "
                        "--engine-off."),
         QStringLiteral("profile")},
        {QStringLiteral("supply-mv"),
         QStringLiteral("Hold the supply voltage at <mV> (default: 13.8 V with ripple while "
                        "running, 12.6 V standing)."),
         QStringLiteral("mV")},
        {QStringLiteral("iap"),
         QStringLiteral("Report an intake pressure sensor (kPa) instead of a throttle "
                        "sensor when the load sensor is on.")},
        {QStringLiteral("ground-input1"), QStringLiteral("Input 1 is grounded.")},
        {QStringLiteral("ground-input2"), QStringLiteral("Input 2 is grounded.")},
        {QStringLiteral("pickup-error"),
         QStringLiteral("Pick-up 1 gives pulses but never a revolution.")},
        {QStringLiteral("calibration"),
         QStringLiteral("Stored dwell calibration coefficient at start (0-255, default 150)."),
         QStringLiteral("n")},
        {QStringLiteral("drop"), QStringLiteral("Drop <percent> of the replies."),
         QStringLiteral("percent")},
        {QStringLiteral("delay"),
         QStringLiteral("Send <percent> of the replies late (see --delay-ms)."),
         QStringLiteral("percent")},
        {QStringLiteral("delay-ms"),
         QStringLiteral("How late a delayed reply is, in ms (default 300)."), QStringLiteral("ms")},
        {QStringLiteral("corrupt"), QStringLiteral("Flip one bit in <percent> of the replies."),
         QStringLiteral("percent")},
        {QStringLiteral("noise"),
         QStringLiteral("Put 1-40 stray bytes before or after <percent> of the replies."),
         QStringLiteral("percent")},
        {QStringLiteral("silent"), QStringLiteral("Never answer (a dead unit).")},
        {QStringLiteral("seed"),
         QStringLiteral("Seed of the fault dice and of the ride, for repeatable runs "
                        "(default 1)."),
         QStringLiteral("n")},
        {QStringLiteral("verbose"),
         QStringLiteral("Log every frame (header and size only) on standard error.")},
    };
    p.addOptions(opts);
    // Built before parsing, so the caller has the help text even when the command line turns out
    // to be wrong.
    if (helpText)
        *helpText = p.helpText();

    // "--ride" may stand alone: then it rides the mixed profile.
    QStringList args = arguments;
    // The parser has no options with an optional value: it would swallow the next argument as the
    // profile, or report a missing value at the end of the line. So "--ride --seed 5" is rewritten
    // to "--ride mixed --seed 5", while "--ride city" and "--ride=city" stay as they are. Counting
    // starts at 1 because the first argument is the program's name.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--ride") &&
            (i + 1 == args.size() || args[i + 1].startsWith(QLatin1Char('-'))))
            args.insert(i + 1, QString::fromLatin1(rideProfileName(RideProfile::Mixed)));
    }
    // parse() only reports its result; unlike process() it neither prints nor exits, which leaves
    // errors and --help to the caller.
    if (!p.parse(args)) {
        *error = p.errorText();
        return false;
    }
    // No positional arguments are declared, so a stray word would otherwise go unnoticed.
    if (!p.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument \"%1\"").arg(p.positionalArguments().first());
        return false;
    }
    options.showHelp = p.isSet(QStringLiteral("help"));
    // value() gives an empty string for an option that was not given, and the last value for one
    // given several times.
    options.linkPath = p.value(QStringLiteral("link"));
    options.memoryPath = p.value(QStringLiteral("memory"));
    options.verbose = p.isSet(QStringLiteral("verbose"));

    UnitSettings &u = options.unit;
    if (p.isSet(QStringLiteral("unit-version"))) {
        static const QRegularExpression re(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})$"));
        const auto m = re.match(p.value(QStringLiteral("unit-version")));
        // -1 marks text that did not match and fails the range check below. At most three digits
        // are let through, so toInt cannot overflow, but 256 to 999 still need the upper bound.
        // The parts are whole numbers, not a decimal fraction: "80.02" gives 80 and 2, the same as
        // "80.2".
        const int major = m.hasMatch() ? m.captured(1).toInt() : -1;
        const int minor = m.hasMatch() ? m.captured(2).toInt() : -1;
        if (major < 0 || major > 255 || minor < 0 || minor > 255) {
            *error = QStringLiteral("--unit-version takes <major.minor>, each 0-255");
            return false;
        }
        u.versionMajor = major;
        u.versionMinor = minor;
    }
    u.readForbidden = p.isSet(QStringLiteral("no-read"));
    u.longName = p.value(QStringLiteral("name"));
    // The two encodings agree only for ASCII text: "é" is one byte in Latin-1 and two in UTF-8,
    // and a character outside Latin-1 also takes several bytes in UTF-8 but only a replacement in
    // Latin-1. With ASCII alone, 30 characters are also 30 bytes.
    if (u.longName.size() > 30 || u.longName.toLatin1() != u.longName.toUtf8()) {
        *error = QStringLiteral("--name takes at most 30 plain ASCII characters");
        return false;
    }
    // Both options write the same lockedCode, so without this check the later branch would
    // silently win.
    if (p.isSet(QStringLiteral("locked")) && p.isSet(QStringLiteral("locked-code"))) {
        *error = QStringLiteral("give either --locked or --locked-code");
        return false;
    }
    if (p.isSet(QStringLiteral("locked"))) {
        const QString password = p.value(QStringLiteral("locked"));
        if (password.size() < kPasswordMinChars || password.size() > kPasswordMaxChars) {
            *error = QStringLiteral("--locked takes a password of %1 to %2 characters")
                         .arg(kPasswordMinChars)
                         .arg(kPasswordMaxChars);
            return false;
        }
        // Set only once the password has passed the length check. Nothing here sets it back to
        // false, so without a lock option the caller's value stands.
        options.startLocked = true;
        options.lockedCode = sentPasswordCode(password);
    }
    if (p.isSet(QStringLiteral("locked-code"))) {
        static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{16}$"));
        const QString code = p.value(QStringLiteral("locked-code"));
        if (!hex.match(code).hasMatch()) {
            *error = QStringLiteral("--locked-code takes exactly 16 hexadecimal digits");
            return false;
        }
        options.startLocked = true;
        // The digits take the same way through sentPasswordCode as a typed password; this branch
        // differs only in demanding exactly 16 hex digits, in either case.
        options.lockedCode = sentPasswordCode(code);
    }

    EngineSettings &e = u.engine;
    // The switch is inverted: the engine runs unless told otherwise. These flags are assigned
    // whether or not their option was given, so unlike the numbers below they replace what the
    // caller had set.
    e.running = !p.isSet(QStringLiteral("engine-off"));
    e.iapSensor = p.isSet(QStringLiteral("iap"));
    e.input1Grounded = p.isSet(QStringLiteral("ground-input1"));
    e.input2Grounded = p.isSet(QStringLiteral("ground-input2"));
    e.pickupError = p.isSet(QStringLiteral("pickup-error"));
    FaultSettings &f = options.faults;
    f.silent = p.isSet(QStringLiteral("silent"));
    // intValue works on an int, so the seed passes through one; starting from the present seed
    // keeps the default when --seed is absent.
    int seed = static_cast<int>(options.seed);
    // The && chain stops at the first failure, so `*error` names the first bad option in this
    // order and is not overwritten by a later one. Values ahead of it have already been stored.
    // The supply voltage starts at 1, so "--supply-mv 0" is refused, as is "13.8", which is not a
    // whole number.
    const bool ok = intValue(p, QStringLiteral("save-ms"), 0, 60000, u.saveMs, error) &&
                    intValue(p, QStringLiteral("reboot-ms"), 0, 60000, u.rebootMs, error) &&
                    intValue(p, QStringLiteral("rpm"), 0, 30000, e.fixedRpm, error) &&
                    intValue(p, QStringLiteral("throttle"), 0, 100, e.fixedThrottle, error) &&
                    intValue(p, QStringLiteral("supply-mv"), 1, 30000, e.supplyMv, error) &&
                    intValue(p, QStringLiteral("calibration"), 0, 255, e.calibrationCoef, error) &&
                    intValue(p, QStringLiteral("drop"), 0, 100, f.dropPercent, error) &&
                    intValue(p, QStringLiteral("delay"), 0, 100, f.delayPercent, error) &&
                    intValue(p, QStringLiteral("delay-ms"), 0, 60000, f.delayMs, error) &&
                    intValue(p, QStringLiteral("corrupt"), 0, 100, f.corruptPercent, error) &&
                    intValue(p, QStringLiteral("noise"), 0, 100, f.noisePercent, error) &&
                    intValue(p, QStringLiteral("seed"), 0, 0x7FFFFFFF, seed, error);
    // The conversion loses nothing: the seed is limited to 0 through the largest int. The ride
    // gets the same number as the rest of the simulator, so one --seed repeats both.
    options.seed = static_cast<quint32>(seed);
    e.rideSeed = options.seed;
    // Skipped after a bad number, so that the message already written survives.
    if (ok && p.isSet(QStringLiteral("ride"))) {
        const QString name = p.value(QStringLiteral("ride"));
        // The temporary std::string lives until the call returns, which covers the string_view
        // parameter for the length of the call.
        if (!rideProfileFromName(name.toStdString(), e.ride)) {
            QStringList names;
            // kRideProfiles leaves out RideProfile::None, so the message offers only profiles that
            // can be ridden.
            for (RideProfile r : kRideProfiles)
                names << QString::fromLatin1(rideProfileName(r));
            *error = QStringLiteral("--ride takes one of %1, not \"%2\"")
                         .arg(names.join(QStringLiteral(", ")), name);
            return false;
        }
        // Presence is tested rather than the value, so even "--ride city --throttle 0" is refused.
        // If several of these are given, the message names the first in this list.
        for (const char *other : {"rpm", "throttle", "engine-off"})
            if (p.isSet(QString::fromLatin1(other))) {
                *error = QStringLiteral("--ride cannot be combined with --%1")
                             .arg(QString::fromLatin1(other));
                return false;
            }
    }
    // False here means that a number was out of range or unreadable, with its message already in
    // `*error`.
    return ok;
}
