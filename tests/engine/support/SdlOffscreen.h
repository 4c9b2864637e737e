#pragma once

#include <memory>

#include "engine/core/Geometry.h"
#include "engine/render/Graphics.h"

// SDL's software renderer drawing off-screen at design size, as the desktop window's software path does:
// for tests above the engine that hold the engine's own renderer up against it.
std::unique_ptr<engine::Graphics> CreateSdlOffscreenGraphics(const engine::Size& designSize);
