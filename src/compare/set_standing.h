#pragma once
// Where the parameter set in the window stands: whether it differs from the file it was
// last opened from or saved to (the caption's "*"), and whether it differs from what the
// unit last confirmed to hold ("not programmed").
//
// The file baseline is the image as New, Open, a completed Read, a Save or the start-up
// left it: a set nobody has changed since shows no "*". The unit baseline is the image a
// successful Program, Verify or Read ended with, or the unit's memory a compare read
// returned; until then, and after anything that may have changed the unit behind our back
// (a failed Program or Verify, a lost connection, another port, the firmware loader), the
// unit's content is unknown and the set counts as not programmed.

#include "link/command_timer.h"
#include "params/param_document.h"
#include "params/param_image.h"

#include <optional>

class SetStanding {
public:
    // A change of the document: New, Open and the start-up set the file baseline.
    void documentChanged(EditOrigin origin, const ParamImage &image);
    // The set was written to a file.
    void saved(const ParamImage &image) { m_file = image; }
    // At start-up: the file baseline as the file now holds it, or none when the set is
    // known to differ from its file without knowing how (the "*" shows until New, Open,
    // Read or Save).
    void restoreFile(const std::optional<ParamImage> &baseline) { m_file = baseline; }
    // A device command ended with `image` in the document.
    void commandFinished(RunningCommand started, CommandOutcome outcome, const ParamImage &image);
    // A compare read returned the unit's memory.
    void unitRead(const ParamImage &unit) { m_unit = unit; }
    // The unit may have changed without us (connection lost, other port, loader).
    void forgetUnit() { m_unit.reset(); }

    bool modified(const ParamImage &image) const { return !m_file || *m_file != image; }
    bool notProgrammed(const ParamImage &image) const { return !m_unit || *m_unit != image; }
    bool unitKnown() const { return m_unit.has_value(); }

private:
    std::optional<ParamImage> m_file;
    std::optional<ParamImage> m_unit;
};
