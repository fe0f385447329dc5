// Per-tick and per-file work of the core: the 55 ms tick leaves room for all of it many
// times over, and these numbers keep it so.
#include "files/param_export.h"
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

void BM_ImportJson(benchmark::State &state) {
    const QByteArray json = exportJson(defaultImage(), 120);
    QString error;
    for (auto _ : state)
        benchmark::DoNotOptimize(importJson(json, &error));
}
BENCHMARK(BM_ImportJson);

// Files as large as an import may be, made to slow the duplicate-name check down: many
// distinct names in one object (0), names that differ only at their end (1), objects nested
// as deep as the parser allows, over and over (2). Each must stay near the cost of parsing.
QByteArray hostileJson(int kind) {
    QByteArray json = "{\"format\": \"korvalent-parameters\", \"parameters\": {";
    const qsizetype budget = kMaxImportSize - 64;
    const QByteArray prefix(kind == 1 ? 2000 : 0, 'N');
    for (int i = 0; json.size() < budget - 2200; ++i) {
        if (kind == 2) {
            json += "\"d" + QByteArray::number(i) + "\": " + QByteArray(500, '[') + "{\"a\": 1}" +
                    QByteArray(500, ']') + ',';
        } else {
            json += '"' + prefix + QByteArray::number(i) + "\": 1,";
        }
    }
    json.chop(1);
    return json + "}}";
}

void BM_ImportHostileJson(benchmark::State &state) {
    const QByteArray json = hostileJson(int(state.range(0)));
    QString error;
    for (auto _ : state)
        benchmark::DoNotOptimize(importJson(json, &error));
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_ImportHostileJson)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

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
    for (std::size_t i = kFrameDataPos; i < kFrameCheckPos; ++i)
        reply[i] = static_cast<std::uint8_t>(i * 7);
    sealFrame(reply);
    for (auto _ : state) {
        const std::optional<MonitorSample> sample = decodeMonitorReply(reply);
        LiveValues live;
        live.take(*sample);
        benchmark::DoNotOptimize(pickupSystemError(*sample, inputs));
        benchmark::DoNotOptimize(live);
    }
}
BENCHMARK(BM_DecodeMonitorReply);

} // namespace
