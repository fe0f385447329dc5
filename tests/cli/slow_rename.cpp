// Preloaded into korvalent-cli by a test: rename() waits KV_TEST_RENAME_DELAY_MS first, so
// that the test can kill the program at a known point of a write: its temporary file stands
// complete beside the target, just before it would take the target's name.
#include <cstdlib>
#include <ctime>

#include <dlfcn.h>

extern "C" int rename(const char *from, const char *to) {
    if (const char *text = std::getenv("KV_TEST_RENAME_DELAY_MS")) {
        const long ms = std::atol(text);
        const timespec wait{ms / 1000, (ms % 1000) * 1000000L};
        ::nanosleep(&wait, nullptr);
    }
    using Rename = int (*)(const char *, const char *);
    static const auto next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return next(from, to);
}
