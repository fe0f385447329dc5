// Per-tick and per-file work of the core: the 55 ms tick leaves room for all of it many
// times over, and these numbers keep it so.
#include "files/param_file.h"
#include "link/frame.h"
#include "link/monitor.h"
#include "params/defaults.h"
#include "params/image_rules.h"
#include "params/param_groups.h"

#include <benchmark/benchmark.h>

namespace {

ParamImage defaultImage() {
    ParamImage image{};
    // The zeroed image gets its bike byte first, then the defaults of every group, and is
    // validated last, so the benchmarks work on an image that has been through the rules.
    image[AdrbBike] = kBikeStartup;
    GroupSelection groups = GroupSelection::all();
    resetToDefaults(image, groups, kAllGroups);
    validateImage(image);
    return image;
}

void BM_FormatParameterFile(benchmark::State &state) {
    const ParamImage image = defaultImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(formatParameterFile(image, std::nullopt));
}
BENCHMARK(BM_FormatParameterFile);

void BM_ReadParameterFile(benchmark::State &state) {
    const QByteArray text = formatParameterFile(defaultImage(), 120);
    for (auto _ : state) {
        // A fresh zeroed image for each pass keeps one read from starting on the result of the one
        // before.
        ParamImage image{};
        benchmark::DoNotOptimize(readParameterFile(text, image, kAllGroups, {}));
    }
}
BENCHMARK(BM_ReadParameterFile);

void BM_ValidateImage(benchmark::State &state) {
    const ParamImage source = defaultImage();
    for (auto _ : state) {
        // validateImage works in place, so each pass gets its own copy; the copying is part of the
        // measured time.
        ParamImage image = source;
        validateImage(image);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_ValidateImage);

void BM_DecodeMonitorReply(benchmark::State &state) {
    const ParamImage image = defaultImage();
    const MonitorInputs inputs = monitorInputsFromImage(image.data());
    Frame reply{};
    reply[kFrameHeaderPos] = kMonitorReplyHeader;
    // The products wrap at 256 when cast, and the loop stops short of kFrameCheckPos. Sealing has
    // to come after it, once header and data hold their final bytes.
    for (std::size_t i = kFrameDataPos; i < kFrameCheckPos; ++i)
        reply[i] = static_cast<std::uint8_t>(i * 7);
    sealFrame(reply);
    for (auto _ : state) {
        LiveValues live;
        MonitorView view;
        QString version;
        benchmark::DoNotOptimize(decodeMonitorReply(reply, inputs, {}, live, view, &version));
    }
}
BENCHMARK(BM_DecodeMonitorReply);

} // namespace
