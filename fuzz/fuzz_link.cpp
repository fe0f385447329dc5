// Frame routing, command replies and monitor decoding fed with arbitrary bytes from the port.
//
// Input: byte 0 picks the running command, the rest arrives on the port in slices whose
// sizes come from the input as well, so partial frames, noise and floods are all tried.
#include "link/command_timer.h"
#include "link/monitor.h"
#include "params/param_document.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class FuzzPort : public SerialPort {
public:
    QByteArray incoming;
    bool open(const QString &, QString *) override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    qint64 bytesWaiting() override { return incoming.size(); }
    QByteArray read(qint64 maxBytes) override {
        const QByteArray out = incoming.left(maxBytes);
        incoming.remove(0, out.size());
        return out;
    }
    bool writeAndWait(const QByteArray &) override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;

    // The decoder alone on the first frame's worth.
    if (size >= kFrameSize) {
        Frame f;
        std::copy_n(data, kFrameSize, f.begin());
        const MonitorInputs inputs =
            size >= std::size_t(kImageSize) ? monitorInputsFromImage(data) : MonitorInputs{};
        if (const std::optional<MonitorSample> sample = decodeMonitorReply(f)) {
            LiveValues live;
            live.take(*sample);
            pickupSystemError(*sample, inputs);
        }
        identificationFromStatus(f.data() + kFrameDataPos);
    }

    // The whole timer, ticking while the bytes trickle in.
    ParamDocument document;
    FuzzPort *port = nullptr;
    CommandTimer timer(nullptr, &document, nullptr, nullptr, [&port]() {
        auto p = std::make_unique<FuzzPort>();
        port = p.get();
        return p;
    });
    timer.comMap().setOverrides({{1, QStringLiteral("fuzz")}});
    timer.openPort();
    if (!port)
        return 0;
    switch (data[0] % 8) {
    case 1:
        timer.startProgram();
        break;
    case 2:
        timer.startVerify();
        break;
    case 3:
        timer.startRead();
        break;
    case 4:
        timer.startLock();
        break;
    case 5:
        timer.startUnlock();
        break;
    case 6:
        timer.startUnlockQuery();
        break;
    case 7:
        timer.startReset();
        break;
    default:
        break;
    }
    std::size_t pos = 1;
    while (pos < size) {
        const std::size_t slice = std::min<std::size_t>(size - pos, 1 + data[pos] * 2);
        port->incoming.append(reinterpret_cast<const char *>(data + pos), int(slice));
        pos += slice;
        timer.tick();
    }
    for (int i = 0; i < 4; ++i)
        timer.tick();
    return 0;
}
