#pragma once
// The simulated ZTQ71 unit without any I/O: its parameter memory, status block, lock,
// saving countdown and engine, answering one request frame at a time.

#include "engine_model.h"
#include "link/frame.h"
#include "link/lock_code.h"
#include "params/param_image.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// What the unit keeps across power cycles (and, when asked, across runs in a file).
struct UnitMemory {
    ParamImage image{};
    bool locked = false;
    LockBytes passwordCode{};
    LockBytes lockId{};
    int programmings = 0;

    bool operator==(const UnitMemory &o) const {
        return image == o.image && locked == o.locked && passwordCode == o.passwordCode &&
               lockId == o.lockId && programmings == o.programmings;
    }
};

struct UnitSettings {
    int versionMajor = kProgramVersionMajor;
    int versionMinor = kProgramVersionMinor;
    bool readForbidden = false; // the unit refuses to be read whatever its memory says
    QString longName;           // identification text from status byte 16 on (max 30)
    int saveMs = 1200;          // how long the unit stays busy saving after a write
    int rebootMs = 300;         // silence after an accepted Reset
    EngineSettings engine;
};

class SimUnit {
public:
    explicit SimUnit(const UnitSettings &settings = UnitSettings());

    // Answers an intact request frame at `nowMs` (a monotonic clock in milliseconds).
    // Returns nothing when the unit stays quiet: unknown header, broken check byte, or
    // rebooting after a Reset.
    std::optional<Frame> answer(const Frame &request, std::int64_t nowMs);

    const UnitMemory &memory() const { return m_memory; }
    void setMemory(const UnitMemory &memory) { m_memory = memory; }
    UnitSettings &settings() { return m_settings; }
    const UnitSettings &settings() const { return m_settings; }
    // The status block the unit reports now (block-0 reply data).
    std::array<std::uint8_t, kFrameDataSize> statusBlock() const;
    // Power-up: engine restarted, nothing being saved.
    void powerUp(std::int64_t nowMs);
    // Saving countdown (400 .. 0) at `nowMs`.
    int savingCountdown(std::int64_t nowMs) const;
    // True once after the memory changed; the owner then stores it.
    bool takeMemoryChanged();

    // The 16-bit countdown the PC assumes when it shows the saving progress.
    static constexpr int kSavingCountdownStart = 400;

private:
    Frame commandReply(const Frame &request, std::int64_t nowMs);
    Frame monitorReply(const Frame &request, std::int64_t nowMs);
    void handleStatusWrite(const std::uint8_t *data, bool &resetAccepted, std::int64_t nowMs);

    UnitSettings m_settings;
    UnitMemory m_memory;
    EngineModel m_engine;
    std::int64_t m_savingSince = -1;
    std::int64_t m_quietUntil = -1;
    bool m_memoryChanged = false;
    bool m_programmingStarted = false;
};
