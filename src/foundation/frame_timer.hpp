#pragma once
// Frame time counted towards a duration the way the engine's own waits count it: in doubles,
// with the same microsecond of slack, so 2 s at 50 frames a second ends on exactly the 100th
// frame although a float frame time of 0.02 sums to a little less.
namespace qx {

class FrameTimer {
public:
    explicit FrameTimer(float duration) : duration_(duration) {}

    // Adds one frame's time; returns how far along the duration is, 0 to 1, exactly 1 once done.
    float advance(float dt) {
        elapsed_ += dt;
        return done() ? 1.0f : static_cast<float>(elapsed_ / duration_);
    }
    bool done() const { return elapsed_ + 1e-6 >= duration_; }

private:
    double duration_;
    double elapsed_ = 0;
};

}  // namespace qx
