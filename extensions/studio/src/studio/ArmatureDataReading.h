// What the JSON, XML and binary forms of armature data share: the format versions at which the
// forms changed, the finishing of a bone's key frames (start frames from durations, skews unwound
// across ±π, the closing frame) and the hand-over of decoded records to the data manager.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/RefPtr.h"
#include "studio/DataReaderHelper.h"
#include "studio/Forward.h"

namespace studio {

namespace armature_reading {

// Before this version frames carry durations, from which their start frames are worked out, and
// every bone's track ends in a closing frame.
constexpr float kFrameIndexVersion = 0.3f;
// Before this version the skews of consecutive frames may jump across ±π.
constexpr float kUnwoundSkewVersion = 1.0f;
// From this version a node's colour is its "color" member.
constexpr float kColourMemberVersion = 1.1f;

inline bool framesCarryDurations(float version) { return version < kFrameIndexVersion; }
inline bool skewsNeedUnwinding(float version) { return version < kUnwoundSkewVersion; }
inline bool colourIsMember(float version) { return version >= kColourMemberVersion; }

// The reference the readers hold on a record being decoded (made with ax::makeRef); the
// container the record is added to keeps its own.
template <class T>
using Owned = ax::RefPtr<T>;

// A display of the type a file gives: a sprite, an armature or a particle display, and an unnamed
// sprite for any other number, which it keeps as its type.
Owned<DisplayData> newDisplay(int32_t type);

// Finds the place of a record's name among the keys a reader knows. Readers look each of a
// record's own names up once rather than looking for each key they know among the record's
// names; the keys are chained by first letter and length, so a name is compared with the one or
// two keys that could be it.
template <size_t N>
class KeyTable {
public:
    constexpr explicit KeyTable(const std::array<std::string_view, N>& keys) : _keys(keys) {
        static_assert(N < 128);
        for (auto& row : _first) row.fill(-1);
        _next.fill(-1);
        for (size_t i = N; i-- > 0;) {
            int8_t& head = _first[static_cast<uint8_t>(keys[i][0])][bucket(keys[i].size())];
            _next[i] = head;
            head = static_cast<int8_t>(i);
        }
    }

    // The place of the name among the first `count` keys, or −1.
    int find(std::string_view name, size_t count = N) const {
        if (name.empty()) {
            return -1;
        }
        for (int i = _first[static_cast<uint8_t>(name[0])][bucket(name.size())]; i >= 0; i = _next[static_cast<size_t>(i)]) {
            if (same(_keys[static_cast<size_t>(i)], name)) {
                return static_cast<size_t>(i) < count ? i : -1;
            }
        }
        return -1;
    }

private:
    static constexpr size_t kLengths = 16;
    // Keys are short: a loop beats a call to the library's comparison.
    static bool same(std::string_view key, std::string_view name) {
        if (key.size() != name.size()) {
            return false;
        }
        for (size_t i = 0; i < key.size(); ++i) {
            if (key[i] != name[i]) return false;
        }
        return true;
    }
    static constexpr size_t bucket(size_t length) { return length < kLengths ? length : kLengths - 1; }

    std::array<std::string_view, N> _keys;
    std::array<std::array<int8_t, kLengths>, 256> _first{};
    std::array<int8_t, N> _next{};
};

// The value of a plain decimal number ("12", "-0.5", "3e-2", followed by anything), exactly as the
// C library's strtod reads it, but faster; false for any other text (signs, spaces, hexadecimal,
// words, values out of range), which callers hand to the C library instead.
bool plainDecimal(std::string_view text, double& value);

// The nearest 32-bit integer (saturating; 0 for not a number).
int32_t saturatedInt(double value);

// Appends the frame; with `fromDurations` it starts where the track so far ends, and the track
// grows by its duration.
void addFrame(MovementBoneData& bone, FrameData* frame, bool fromDurations);
// Moves each earlier frame's skews by 2π towards the next frame's where they differ by more than
// π, from the last frame backwards.
void unwindSkews(MovementBoneData& bone);
// A copy of the last frame at the end of the track, so that the last key frame has a length.
void addClosingFrame(MovementBoneData& bone);

// The manager takes the record under its name for the file.
void registerData(const Owned<ArmatureData>& armature, const DataReaderHelper::DataInfo& info);
void registerData(const Owned<AnimationData>& animation, const DataReaderHelper::DataInfo& info);
void registerData(const Owned<TextureData>& texture, const DataReaderHelper::DataInfo& info);

// Whether a sheet named by the data is looked at before it is loaded.
enum class SheetCheck { None, ExistsAndNotParticles };
// Loads the sheet (".plist" and ".png" beside the file) that a "config_file_path" entry names;
// an entry without an extension names nothing.
void loadSpriteSheet(std::string_view entry, const DataReaderHelper::DataInfo& info, SheetCheck check);

}  // namespace armature_reading

}  // namespace studio
