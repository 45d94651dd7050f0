#include "random.h"

#include <bit>
#include <cstdint>
#include <ctime>

namespace zem {
namespace {

constexpr uint32_t kMask = 0xFFFFFF;
uint32_t g_state = 0x50000; // the state of a fresh process

} // namespace

void seedRandom(double seed)
{
    // The original folds the upper half of the double into the middle two
    // bytes of the state. Its low byte would keep what earlier draws left
    // there, so that a seeded run repeated only as the first thing a program
    // did; starting from the state of a fresh run (low byte 0) gives the same
    // numbers as that first seeding, every time.
    const auto upper = int32_t(std::bit_cast<uint64_t>(seed) >> 32);
    const uint32_t folded = (uint32_t(upper) & 0xFFFF) ^ uint32_t(upper >> 16);
    g_state = (folded << 8) & kMask;
}

void seedRandomFromClock()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const uint64_t mixed = uint64_t(now.tv_sec) * 1000003u ^ uint64_t(now.tv_nsec) * 2654435761u;
    g_state = uint32_t(mixed ^ (mixed >> 24) ^ (mixed >> 48)) & kMask;
}

float nextRandom()
{
    g_state = (g_state * 1140671485u + 12820163u) & kMask;
    return float(g_state) / 16777216.0f;
}

} // namespace zem
