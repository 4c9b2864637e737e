#pragma once

#include <string>

// The player's persistent values, each bound to one settings key with its type and default, so that
// callers never spell either. Setters write through at once.
class StageManager {
public:
    StageManager() = default;
    ~StageManager() = default;

    static bool GetSoundPlay();
    static void setSoundPlay(bool on);
    static bool GetMusicPlay();
    static void setMusicPlay(bool on);

    static int getBestScore();
    static void setBestScore(int score);

    static int getCurentLevel();
    static void setCurentLevel(int level);  // only ever raises the stored level

    static int getCurentHint();
    static void saveCurentHint(int hints);

    static bool getGooglePlus();
    static void saveGooglePlus();  // once opened, always opened

    // The last configuration document kept for starting without a network; empty when none.
    static std::string getListGame();
    static void saveGame(const char* document);

    static bool GetGhost();
    static void setGhost(bool on);

    static int getCountGameOver();
    static void saveCountGameOver();  // one more
};
