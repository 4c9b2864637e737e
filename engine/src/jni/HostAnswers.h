#pragma once

#include <optional>
#include <string>

namespace engine {

// The host's answers as the event queue carries them, the same for the JVM and the page's host.

// In a replay, the recorded answer of `method`, in order (the default "" once the journal holds no
// more); nullopt otherwise, and the host is asked.
std::optional<std::string> replayedHostAnswer(const char* method);

// What the host answered, through the queue at once to be heard: the call cannot wait for a drain.
void hearHostAnswer(const char* method, const std::string& answer);

}  // namespace engine
