/*
 * Builds a console scene on top of the engine harness and plays it as a user would, through the
 * event dispatcher. startConsole() must have found a CGameScene before the presses, releases and
 * readings that go through m_console. Presses and releases pair up through a touch id kept per
 * button.
 */
#include "tests/support/ConsoleHarness.h"

#include "console/CGameScene.h"
#include "console/CGeneralManager.h"
#include "console/DesignSize.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "games/GameRegistry.h"

ConsoleHarness::ConsoleHarness(double clockSeconds, bool createConsole, MoreGamesOpener* moreGames)
    : EngineHarness(clockSeconds, engine::Size(::kDesignWidth, ::kDesignHeight)), m_moreGames(moreGames) {
    if (createConsole) startConsole();
}

void ConsoleHarness::startConsole() {
    // Dropping the old manager first makes getInstance() build a new one, so no state carries over
    // from an earlier console.
    CGeneralManager::destroyInstance();
    CGeneralManager::getInstance();
    engine::Scene* scene = CGameScene::CreateScene(RegisterBuiltInGames, m_moreGames);
    engine::Director::getInstance()->replaceScene(scene);
    for (engine::Node* child : scene->getChildren())
        if (auto* c = dynamic_cast<CGameScene*>(child)) m_console = c;
}

void ConsoleHarness::press(int button) {
    if (button == BTN_UP) {
        key(engine::KeyCode::W, true);
        return;
    }
    engine::Vec2 centre;
    if (!m_console->GetControlCentre(button, centre)) return;
    // Each press takes a fresh id, 500 then 501, so buttons held together stay separate touches.
    m_heldTouch[button] = m_nextTouch++;
    engine::Director::getInstance()->getEventDispatcher()->touchBegan(m_heldTouch[button], centre);
}

void ConsoleHarness::release(int button) {
    if (button == BTN_UP) {
        key(engine::KeyCode::W, false);
        return;
    }
    engine::Vec2 centre;
    if (!m_console->GetControlCentre(button, centre)) return;
    engine::Director::getInstance()->getEventDispatcher()->touchEnded(m_heldTouch[button], centre);
}

void ConsoleHarness::tap(int button) {
    press(button);
    // One frame passes with the button down, so per-frame code gets to see the press.
    frames(1);
    release(button);
}

std::string ConsoleHarness::board() const { return m_console->ShownBoard(); }

std::string ConsoleHarness::preview() const { return m_console->ShownPreview(); }

bool ConsoleHarness::lit(int row, int col) const { return m_console->IsCellShownLit(row, col); }
