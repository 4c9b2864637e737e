#include "promo/PanelOpener.h"

#include "promo/Context.h"
#include "promo/MoreGame.h"

PanelOpener& PanelOpener::shared() {
    static PanelOpener opener;
    return opener;
}

bool PanelOpener::HasGames() const { return !Context::getInstance()->listGameAds.empty(); }

std::string PanelOpener::PlusPackage() const { return Context::getInstance()->plusPackage; }

void PanelOpener::Open() { Context::getInstance()->showMoreGame(); }

bool PanelOpener::IsOpen() const { return MoreGame::isShown(); }

void PanelOpener::Close() {
    if (MoreGame* panel = MoreGame::getInstance()) panel->closeMoreGame();
}
