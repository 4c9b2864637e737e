#include "engine/base/Application.h"

namespace engine {

namespace {
Application* g_application = nullptr;
GLContextAttrs g_attrs;
}  // namespace

Application::Application() { g_application = this; }

Application::~Application() {
    // A newer application may have taken the place since; its pointer must survive the end of an
    // older one.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { g_attrs = attrs; }

const GLContextAttrs& Application::getGLContextAttrs() { return g_attrs; }

void Application::enterBackground() { applicationDidEnterBackground(); }

void Application::enterForeground() { applicationWillEnterForeground(); }

}  // namespace engine
