#include "app/ConsoleScreen.h"

#include "console/CGameScene.h"
#include "games/GameRegistry.h"
#include "promo/PanelOpener.h"

engine::Scene* BuildConsoleScreen() { return CGameScene::CreateScene(RegisterBuiltInGames, &PanelOpener::shared()); }
