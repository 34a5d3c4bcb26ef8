/*
 * Holds one table with a row per key and a column per preset, and turns a column into the key and
 * value table that callers read or store. Values picks a column by preset index, StartDefaults
 * relabels a copy of the default one, and Stored converts a single entry to the type it is saved
 * as.
 */
#include "ViewControlPresets.h"

#include <cstring>

namespace {

// Key codes: 0 none, 1 Ctrl, 2 Alt, 3 Shift, 4 Space. Mouse codes: 0 left,
// 1 right, 2 middle, 3 left and right (for the pan button: left with Space).
// Columns: default, Maya, 3ds Max, Style Cad.
struct PresetRow {
    const char* key;
    std::array<double, 4> values;
};

// AVPreset must stay the last row, because StartDefaults overwrites the table's last value. Its
// own values are the preset indices, so column 0 holds 1.
constexpr std::array<PresetRow, ViewControlPresets::kKeyCount> kPresetRows = {{
    {"AVPanning_key1", {0, 2, 0, 4}},
    {"AVPanning_key2", {0, 0, 0, 0}},
    {"AVPanning_mouse", {2, 2, 2, 3}},
    {"AVPanning_sub_mouse", {2, 2, 2, 2}},
    {"AxisMovementKey", {3, 3, 3, 3}},
    {"AVPopupMenu_key1", {0, 0, 0, 0}},
    {"AVPopupMenu_key2", {0, 0, 0, 0}},
    {"AVPopupMenu_mouse", {1, 1, 1, 1}},
    {"AVRotation_key1", {0, 2, 2, 0}},
    {"AVRotation_key2", {0, 0, 0, 0}},
    {"AVRotation_mouse", {1, 0, 2, 1}},
    {"AVSelect_key1", {0, 0, 0, 0}},
    {"AVSelect_key2", {0, 0, 0, 0}},
    {"AVSelect_mouse", {0, 0, 0, 0}},
    {"AVMultiSelect_key1", {3, 3, 1, 1}},
    {"AVMultiSelect_key2", {1, 0, 0, 0}},
    {"AVZoom_key1", {0, 2, 1, 0}},
    {"AVZoom_key2", {0, 0, 2, 0}},
    {"AVZoom_mouse", {3, 1, 2, 3}},
    {"ZoomIncrement", {1.0, 1.0, 1.0, 1.0}},
    {"ZoomDirection", {1, 0, 0, 1}},
    {"AVPreset", {1, 2, 3, 4}},
}};

ViewControlPresets::Table MakePreset(size_t column)
{
    ViewControlPresets::Table table{};
    for (size_t row = 0; row < kPresetRows.size(); ++row)
        table[row] = {kPresetRows[row].key, kPresetRows[row].values[column]};
    return table;
}

}  // namespace

const ViewControlPresets::Table& ViewControlPresets::Values(int preset)
{
    // Built once, on the first call; the reference handed out stays valid afterwards.
    static const std::array<Table, 4> kPresets = {MakePreset(0), MakePreset(1), MakePreset(2), MakePreset(3)};
    // kMaya (2) reads column 1; 0, 5 or -1 reads column 0.
    const int column = preset >= kDefault && preset <= kStyleCad ? preset - kDefault : 0;
    return kPresets[static_cast<size_t>(column)];
}

ViewControlPresets::Table ViewControlPresets::StartDefaults()
{
    // A copy, so the shared default table keeps its index 1.
    Table table = Values(kDefault);
    table.back().value = kUser;
    return table;
}

QVariant ViewControlPresets::Stored(const Value& value)
{
    // A cast to int would cut a factor of 1.5 down to 1.
    if (std::strcmp(value.key, "ZoomIncrement") == 0)
        return value.value;
    return static_cast<int>(value.value);
}
