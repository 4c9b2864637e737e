#pragma once

namespace engine {

// For the page's own tests: when the page holds an array `brickboxHeardEvents` before the program
// starts, every event the event queue's drain hands to the journal is appended to it ("Background",
// "HostAnswer getPackage", ...), as a recorder hears it. Otherwise nothing listens.
void listHeardEventsIfAsked();

}  // namespace engine
