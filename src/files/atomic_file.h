#pragma once
// Replacing a file as a whole: the new contents go to a temporary file in the same
// folder, are flushed to disk and then renamed over the target, so a crash, a full disk
// or a failed write never leaves a half-written file and the old file stays intact.

#include <QByteArray>
#include <QString>

#include <functional>

// Writes `data` to `path` atomically. Returns true on success; on failure returns false,
// leaves any previous file at `path` untouched, removes the temporary file and, when
// `error` is given, stores a user-readable reason there.
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);

// Fault injection for tests: a hook that is asked before each step and makes that step
// fail when it returns true. Steps: "create", "write", "flush", "rename".
// Pass an empty function to remove the hook. Never set outside tests.
using AtomicWriteFaultHook = std::function<bool(const char *step)>;
void setAtomicWriteFaultHook(AtomicWriteFaultHook hook);
