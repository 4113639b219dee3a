#pragma once
// The crowd scenes on Bullet directly: the same bodies, shapes, joints and queries as the
// engine scene, with no scene objects.

#include <memory>

namespace crowd {

class RawCrowd {
public:
    RawCrowd(bool walkers, int n);
    ~RawCrowd();
    /// One physics step (with the walk cycle and the queries in the walkers scene).
    void Step();
    long hits() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace crowd
