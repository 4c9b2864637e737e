#pragma once

#include <string>

class CGameScene;
class MoreGame;

// The console found on the running screen, or null while another screen (loading) is up.
CGameScene* FindConsole();
// The more-games panel on the running screen, or null when it is closed.
MoreGame* FindPanel();

// What the screen shows, read back from the drawn nodes.
std::string DumpScreen();
