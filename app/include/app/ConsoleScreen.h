#pragma once

namespace engine {
class Scene;
}  // namespace engine

// The console as the start-up chain hands over to it: with the built-in games and the more-games panel.
engine::Scene* BuildConsoleScreen();
