#pragma once

class CGameScene;

// Every built-in scene under its id, in the order the console creates them.
void RegisterBuiltInGames(CGameScene& console);
