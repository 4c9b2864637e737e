/*
 * Keeps the current application and the GL context attributes for the whole program, and passes
 * background and foreground changes on to the application's own handlers after noting them in the
 * input journal.
 */
#include "engine/base/Application.h"

#include "engine/input/InputJournal.h"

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

void Application::enterBackground() {
    JournalEntry e;
    e.kind = JournalEntry::Kind::Background;
    // Recorded before the handler runs, so the entry precedes anything the handler itself records.
    InputJournal::getInstance()->record(std::move(e));
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    JournalEntry e;
    e.kind = JournalEntry::Kind::Foreground;
    InputJournal::getInstance()->record(std::move(e));
    applicationWillEnterForeground();
}

}  // namespace engine
