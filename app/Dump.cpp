#include "app/Dump.h"

#include <cmath>
#include <sstream>

#include "console/CGameScene.h"
#include "engine/base/Director.h"
#include "engine/core/Clock.h"
#include "engine/input/InputJournal.h"
#include "engine/nodes/ListView.h"
#include "engine/nodes/Scene.h"
#include "promo/MoreGame.h"

CGameScene* FindConsole() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* console = dynamic_cast<CGameScene*>(child)) return console;
    return nullptr;
}

MoreGame* FindPanel() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* panel = dynamic_cast<MoreGame*>(child)) return panel;
    return nullptr;
}

std::string DumpScreen() {
    const long ms = std::lround(engine::Clock::getInstance()->monotonicSeconds() * 1000);
    std::ostringstream out;
    // The frame clock's count, which the recorder counts in too: it runs on while the console is away.
    out << "--- dump frame=" << engine::InputJournal::getInstance()->frames() << " ms=" << ms << "\n";
    CGameScene* console = FindConsole();
    if (!console) {
        out << "screen loading\n---\n";
        return out.str();
    }
    out << "screen console\n";
    out << "scene " << console->GetCurSceneID() << "\n";
    out << "paused " << (console->IsPaused() ? 1 : 0) << "\n";
    out << "sound " << (console->IsSoundIconOn() ? 1 : 0) << "\n";
    out << "score " << console->ReadOut("score") << "\n";
    out << "hiscore " << console->ReadOut("hiscore") << "\n";
    out << "speed " << console->ReadOut("speed") << "\n";
    out << "level " << console->ReadOut("level") << "\n";
    if (MoreGame* panel = FindPanel())
        out << "panel open " << panel->getList()->getItems().size() << " rows\n";
    else
        out << "panel closed\n";
    out << "preview\n" << console->ShownPreview();
    out << "board\n" << console->ShownBoard();
    out << "---\n";
    return out.str();
}
