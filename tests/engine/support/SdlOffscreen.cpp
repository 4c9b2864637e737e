#include "tests/engine/support/SdlOffscreen.h"

#include "sdl/SdlGraphics.h"

std::unique_ptr<engine::Graphics> CreateSdlOffscreenGraphics(const engine::Size& designSize) {
    return engine::SdlGraphics::createOffscreen(designSize);
}
