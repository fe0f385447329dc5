#pragma once
// The rules of the pages as data: from the page values, which controls are enabled,
// visible, show their up-down arrows or are highlighted (computePageState), and the values
// the controls cannot hold by themselves (applyReadRules, valuesAsShown). The pages only
// apply the result to their widgets.

#include "params/page_values.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

enum class Highlight : std::uint8_t {
    None,
    Red,  // a warning: the check box is ticked
    White // printed on white paper
};

// What the rules say of one control; a part they leave empty is not theirs to set.
struct ControlState {
    std::optional<bool> enabled;
    std::optional<bool> visible;
    std::optional<bool> arrows; // a number field shows its up-down arrows
    std::optional<Highlight> highlight;
};

// What the rules need besides the page values.
struct PageStateInputs {
    bool serviceMode = false;
    bool printing = false;           // the form is being printed
    bool programAfterChange = false; // "Programming after change" is ticked
};

class PageState {
public:
    // The state of a control by its objectName (empty for a control the rules do not name).
    ControlState of(const QString &objectName) const;
    bool names(const QString &objectName) const;
    const std::vector<std::pair<QString, ControlState>> &controls() const { return m_controls; }

    // The entry of a control, added empty when missing.
    ControlState &at(const QString &objectName);

private:
    std::vector<std::pair<QString, ControlState>> m_controls;
};

// The state of the controls of `page` and of the controls common to every page (the page
// backgrounds, the live read-out panel, "Programming after change").
PageState computePageState(int page, const PageValues &values, const PageStateInputs &inputs);

// After a page has been read: dwell modes Short and Long imply their dwell time, any
// sensor but "No" is the TPS, without a sensor the advance map is one curve,
// synchronization method 8 uses every "2nd Edge", and outside the special setting with
// method 0 neither "No lobe lenght check" nor "Spark posible before lobe" may be set.
void applyReadRules(int page, PageValues &values);

// The values the controls of `page` give back when they show `values`, as reading the page
// takes them: a number field holds its range, a check box 0 or its value, the list of
// ignitions per revolution one of its four entries; then the page's read rules.
PageValues readBack(int page, const PageValues &values);

// The values as the controls show them: with method 8 every "2nd Edge" box is ticked.
PageValues valuesAsShown(const PageValues &values);

// Dwell modes (image field 27).
enum DwellMode : int { DwellShort = 0, DwellLong = 1, DwellManual = 2, DwellAuto = 3 };
