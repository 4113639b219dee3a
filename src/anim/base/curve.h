#pragma once
// Keyframed float curves: cubic Hermite segments between keys, holding the end values
// outside the keys. A curve of up to four keys (every shape made in code) keeps them in
// itself, so that making one for an animation allocates nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

struct Keyframe {
    float time = 0;  ///< seconds
    float value = 0;
    float inTangent = 0;   ///< value per second, arriving at this key
    float outTangent = 0;  ///< value per second, leaving this key
};

class Curve {
public:
    Curve() = default;
    /// Keys are kept sorted by time (stable, so keys with the same time keep their order).
    Curve(std::initializer_list<Keyframe> keys);
    explicit Curve(std::vector<Keyframe> keys);

    /// Value at `t` seconds: the Hermite segment between the keys around `t` (the left key's
    /// out tangent, the right key's in tangent), the first value before the first key and the
    /// last value after the last one. A curve without keys reads 0.
    float Evaluate(float t) const;

    std::span<const Keyframe> keys() const { return {data(), count_}; }
    int length() const { return static_cast<int>(count_); }
    const Keyframe& operator[](int i) const { return data()[i]; }
    void AddKey(Keyframe k);

    /// A straight ramp from (t0, v0) to (t1, v1).
    static Curve Linear(float t0, float v0, float t1, float v1);
    /// A flat curve with one key.
    static Curve Constant(float value);

private:
    static constexpr size_t kInlineKeys = 4;
    void Assign(const Keyframe* keys, size_t count);
    Keyframe* data() { return count_ <= kInlineKeys ? inline_.data() : more_.data(); }
    const Keyframe* data() const { return count_ <= kInlineKeys ? inline_.data() : more_.data(); }
    void Sort();

    std::array<Keyframe, kInlineKeys> inline_{};  ///< the keys while there are few
    std::vector<Keyframe> more_;                  ///< all the keys once there are more
    size_t count_ = 0;
};
