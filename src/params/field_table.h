#pragma once
// The field table: every parameter of the image declared once, with where it lies, how it
// is shown, which control edits it on which page, which group the file reader and the
// defaults select it by, its plain default and its page value. The conversions between
// the image and the page values, the defaults, the file's groups and the controls' ranges
// are driven from here; the few rules a table cannot say are named functions beside it.

#include "params/page_values.h"
#include "params/param_groups.h"
#include "params/param_image.h"

#include <cstdint>
#include <vector>

enum class FieldKind : std::uint8_t {
    Byte,       // display = stored x scale - bias
    Word,       // 16-bit little-endian, shown as stored (the TPS calibration)
    LobeNumber, // bits 0-5 of a lobe descriptor
    LobeFlag,   // one flag bit of a lobe descriptor, shown as 0 or the bit's value
    Map,        // `count` bytes of a map, edited in its map sheet
};

// The kind of control that edits a field.
enum class ControlKind : std::uint8_t { None, Number, Check, Radio, Combo, Sheet };

// A page value: a plain member of PageValues or one channel of a per-channel member.
struct ValueRef {
    std::int32_t PageValues::*scalar = nullptr;
    ChannelValues PageValues::*perChannel = nullptr;
    int channel = 0;

    bool valid() const { return scalar != nullptr || perChannel != nullptr; }
    std::int32_t &of(PageValues &values) const {
        return scalar ? values.*scalar : (values.*perChannel)[static_cast<std::size_t>(channel)];
    }
    std::int32_t of(const PageValues &values) const {
        return scalar ? values.*scalar : (values.*perChannel)[static_cast<std::size_t>(channel)];
    }
};

constexpr int kNoGroup = -1;
constexpr int kNoPage = -1;
// The default is set by a named rule of the defaults (by bike, per map), not by the table.
constexpr int kRuleDefault = -1;

struct FieldDef {
    const char *name = ""; // the file key where the file has one, else the control's name
    int offset = 0;        // first byte in the image
    FieldKind kind = FieldKind::Byte;
    int count = 1;         // bytes of a Map
    int scale = 1;         // Byte: display units per stored unit
    int bias = 0;          // Byte: stored = display / scale + bias
    std::uint8_t mask = 0; // LobeNumber, LobeFlag: the bits of the descriptor
    ControlKind control = ControlKind::None;
    const char *objectName = nullptr; // the control's objectName
    int page = kNoPage;               // the page that shows the control
    int min = 0;                      // Number: the range and step of the edit's up-down
    int max = 0;
    int step = 1;
    int readerGroup = kNoGroup;       // the group by which the file reader stores the field
    int defaultsGroup = kNoGroup;     // the group by which New and Open reset it
    int defaultStored = kRuleDefault; // the stored default, or kRuleDefault
    ValueRef value;                   // its page value, if it has one

    bool covers(int at) const { return at >= offset && at < offset + bytes(); }
    int bytes() const { return kind == FieldKind::Word ? 2 : kind == FieldKind::Map ? count : 1; }
    // The page value of the field as the image holds it (before the display rules below).
    std::int32_t toDisplay(const ParamImage &image) const;
    // Stores a page value; a byte keeps the low 8 bits of the stored value.
    void store(std::int32_t display, ParamImage &image) const;
    // A value as the control can show it: within its range for a number field.
    std::int32_t clampToControl(std::int32_t display) const;
};

// Every field, in image order.
const std::vector<FieldDef> &fieldTable();
// The first field covering an image offset; nullptr for reserved bytes.
const FieldDef *fieldAt(int offset);
// The field a control edits; nullptr for controls outside the image.
const FieldDef *fieldByControl(const char *objectName);

// ---- Display rules the table cannot say ------------------------------------------------

// The number of channels as the page shows it: 0 as 1, above 4 as 4.
std::int32_t shownChannels(std::int32_t stored);
// An input function code the input's list does not offer shows as "Off".
std::int32_t shownInputCode(std::int32_t stored, int maxCode);
// "Ignitions per revolution": the list shows 1, 2, 3 and then "1 per 2 revolutions" (0).
int geberModeOfIndex(int listIndex);
int geberIndexOf(int geberMode);
