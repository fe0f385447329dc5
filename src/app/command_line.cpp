/*
 * Turns the argument list into a CommandLine in one pass, collecting options it cannot use in
 * `ignored` instead of failing.
 */
#include "app/command_line.h"

namespace {

constexpr int kMinComNumber = 1;
constexpr int kMaxComNumber = 31;

bool parseComOverride(const QString &value, QMap<int, QString> &out) {
    // Splits at the first '=', so the path may contain more of them. Both a missing '=' (-1) and
    // an empty key (0) are refused.
    const int eq = value.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    const QString path = value.mid(eq + 1);
    // "all=PATH" sends every COM number to one device (the demo's simulated unit).
    if (value.left(eq) == QLatin1String("all") && !path.isEmpty()) {
        // insert() replaces earlier entries, so the last option wins: "all=A" then "5=B" leaves
        // only 5 on B.
        for (int n = kMinComNumber; n <= kMaxComNumber; ++n)
            out.insert(n, path);
        return true;
    }
    bool ok = false;
    const int n = value.left(eq).toInt(&ok);
    if (!ok || n < kMinComNumber || n > kMaxComNumber || path.isEmpty())
        return false;
    out.insert(n, path);
    return true;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments) {
    CommandLine result;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // A trailing `--com` without a value fails this test and ends up in `ignored` below.
        if (arg == QLatin1String("--com") && i + 1 < arguments.size()) {
            if (!parseComOverride(arguments[++i], result.comOverrides))
                result.ignored << arg + QLatin1Char(' ') + arguments[i];
        } else if (arg.startsWith(QLatin1String("--com="))) {
            if (!parseComOverride(arg.mid(6), result.comOverrides))
                result.ignored << arg;
        } else if (arg == QLatin1String("--record")) {
            result.record = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            result.ignored << arg;
        }
    }
    return result;
}
