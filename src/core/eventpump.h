#pragma once
// The one event pump: every wait of the language goes through it.
namespace zem {

// Lets pending window and timer events run once.
void pumpEvents();
// Pumps events for [milliseconds] or until the run stops.
void waitMilliseconds(double milliseconds);

} // namespace zem
