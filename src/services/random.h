#pragma once
// The language's random generator: the original's 24-bit linear congruential
// generator, so that a program seeded with a number draws the numbers it drew
// there. One generator for the process, like the original's.

namespace zem {

// The generator restarts from [seed]: the same seed gives the same numbers
// whatever was drawn before (クリア with 乱数).
void seedRandom(double seed);
// Seeds from the clock (the start of every run).
void seedRandomFromClock();
// The next number in [0, 1), single precision as the original drew it.
float nextRandom();

} // namespace zem
