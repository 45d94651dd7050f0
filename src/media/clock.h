#pragma once
// Time for playback and music: the steady clock in a run, a hand-moved one in tests.
#include <QElapsedTimer>

namespace zem::media {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double nowMs() = 0;
};

class SteadyClock : public Clock {
public:
    SteadyClock() { timer_.start(); }
    double nowMs() override { return double(timer_.nsecsElapsed()) / 1e6; }

private:
    QElapsedTimer timer_;
};

class FakeClock : public Clock {
public:
    double nowMs() override { return now; }
    double now = 0;
};

} // namespace zem::media
