#pragma once
// A colour gradient: colour keys at times 0..1, blended linearly between neighbouring keys;
// before the first key it holds the first colour and after the last key the last one. An
// empty gradient is white.

#include <algorithm>
#include <utility>
#include <vector>

#include "anim/base/rgba.h"

struct GradientKey {
    /// Position of the key, 0..1.
    float time = 0;
    Rgba color = Rgba::White();
};

class Gradient {
public:
    Gradient() = default;
    /// Keys in any order; kept sorted by time.
    explicit Gradient(std::vector<GradientKey> keys) : keys_(std::move(keys)) {
        std::stable_sort(keys_.begin(), keys_.end(),
                         [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
    }

    const std::vector<GradientKey>& keys() const { return keys_; }

    /// The colour at `t` (0..1).
    Rgba Evaluate(float t) const {
        if (keys_.empty()) return Rgba::White();
        if (t <= keys_.front().time) return keys_.front().color;
        for (size_t i = 1; i < keys_.size(); ++i) {
            const GradientKey& a = keys_[i - 1];
            const GradientKey& b = keys_[i];
            if (t <= b.time)
                return b.time > a.time ? Rgba::Lerp(a.color, b.color, (t - a.time) / (b.time - a.time)) : b.color;
        }
        return keys_.back().color;
    }

private:
    std::vector<GradientKey> keys_;
};
