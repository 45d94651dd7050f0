#pragma once
// The one event pump: every wait of the language goes through it.
#include <functional>

namespace zem {

// Lets pending window and timer events run once.
void pumpEvents();
// Pumps events for [milliseconds] or until the run stops.
void waitMilliseconds(double milliseconds);
// Pumps events until the run stops or [done] answers true (asked every 20 ms
// and after each event burst).
void waitForEventsUntil(const std::function<bool()> &done);
// [hook] is called by every wait about every 20 ms (the receive check of
// messages from other programs); nullptr removes it.
void setWaitHook(void (*hook)());
// Calls the wait hook, if any (for waits of their own, such as 起動して待).
void callWaitHook();

} // namespace zem
