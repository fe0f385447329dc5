#include "compare/set_standing.h"

void SetStanding::documentChanged(EditOrigin origin, const ParamImage &image) {
    switch (origin) {
    case EditOrigin::Start:
    case EditOrigin::New:
    case EditOrigin::File:
        m_file = image;
        break;
    default:
        break;
    }
}

void SetStanding::commandFinished(RunningCommand started, CommandOutcome outcome,
                                  const ParamImage &image) {
    const bool ok = outcome == CommandOutcome::Ok;
    switch (started) {
    case RunningCommand::Read:
        // A read set comes from no file: as it arrived it is the baseline of both.
        if (ok) {
            m_file = image;
            m_unit = image;
        }
        break;
    case RunningCommand::Program:
    case RunningCommand::Verify:
        // A failure leaves the unit's content unknown (half written, or not as we thought).
        if (ok)
            m_unit = image;
        else if (outcome == CommandOutcome::Failed)
            m_unit.reset();
        break;
    default:
        break;
    }
}
