#pragma once

#include <QVariant>

#include <array>

// The stored view-control bindings ("preference"/"View Control"/
// "3D ViewControl"): their 22 keys in the order they are written, and the
// values of the four presets. The first start fills a missing key with the
// default preset's value under the preset index 0, "User Preset".
class ViewControlPresets {
public:
    static constexpr int kKeyCount = 22;
    enum Preset : int { kUser = 0, kDefault = 1, kMaya = 2, kMax = 3, kStyleCad = 4 };

    struct Value {
        const char* key;
        double value;
    };
    using Table = std::array<Value, kKeyCount>;

    // A preset's 22 values (kDefault to kStyleCad); any other index gives the
    // default preset's.
    static const Table& Values(int preset);
    // What a first start stores: the default preset, named "User Preset".
    static Table StartDefaults();
    // A value as it is stored: the zoom factor as a number, the codes as ints.
    static QVariant Stored(const Value& value);
};
