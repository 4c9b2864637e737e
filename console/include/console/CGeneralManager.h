#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The sound table.
extern const char* BGM_START;
extern const char* EFFECT_ADD;
extern const char* EFFECT_BOOM;
extern const char* EFFECT_CHANGE;
extern const char* EFFECT_CHANGE2;
extern const char* EFFECT_DELETE;
extern const char* EFFECT_NEXT;
extern const char* EFFECT_PAUSE;
extern const char* EFFECT_SOUNDOFF;
extern const char* EFFECT_SOUNDON;
extern const char* EFFECT_WALL;

// The console's settings keys.
namespace SettingKey {
inline constexpr const char* SOUND = "SOUND";
inline constexpr const char* GAME = "GAME";
inline constexpr const char* SPEED = "SPEED";
inline constexpr const char* LEVEL = "LEVEL";
inline constexpr const char* LIFE = "LIFE";
inline constexpr const char* BGCOLOR = "BGCOLOR";
inline constexpr const char* PLUSSHOW = "plusshow";
inline constexpr const char* SELECTOR = "SELECTOR";  // the chooser is the nine-game selector
// The selector's last choice, kept across starts (GAME, SPEED and LEVEL only hand a choice to the game);
// each game's own speed and level are under CHOSEN_SPEED and CHOSEN_LEVEL with ".<game number>" added.
inline constexpr const char* CHOSEN_GAME = "SELECTOR.GAME";
inline constexpr const char* CHOSEN_SPEED = "SELECTOR.SPEED";
inline constexpr const char* CHOSEN_LEVEL = "SELECTOR.LEVEL";
// Bests a save could not write to HighScore.json, as its text; merged at every load and save.
inline constexpr const char* UNSAVED_HIGHSCORE = "UNSAVED_HIGHSCORE";
}  // namespace SettingKey

constexpr int GAME_COUNT = 9;
// The selector's starting speed and level each run round 0 to these.
constexpr int TOP_CHOSEN_SPEED = 10;
constexpr int TOP_CHOSEN_LEVEL = 10;
constexpr int ANIM_FRAMES = 4;

// Everything that outlives one game: the sound switch and table, high scores and their file,
// and the attract-animation frames.
class CGeneralManager {
public:
    static CGeneralManager* getInstance();
    // The program keeps its manager for the whole run; tests start each case from a fresh one.
    static void destroyInstance();
    static bool hasInstance();

    void Init();
    void LoadSound();
    void PlayMusic(const char* file, bool loop);
    void PlayEffect(const char* file);
    void SetSoundState(bool on);
    bool GetSoundState() const { return m_bSoundOn; }
    int GetHighScore(int index);
    void SetHighScore(int index, int score);
    bool LoadHighScore();
    // False when HighScore.json could not be written; the scores are then kept in the settings (one log
    // line says where, or that they could not be), and the next load or save takes them up.
    bool SaveHighScoreToFile();
    void LoadGameAnim();
    std::vector<int32_t>* GetAnimData(int gameIndex, int frameIndex);

    std::string HighScorePath() const;

private:
    CGeneralManager() = default;
    void MergeUnsavedHighScores(const std::string& text);
    std::string WriteHighScoreFile();  // why it could not be written, or empty

    std::map<int32_t, std::vector<int32_t>> m_mapAnimData;
    std::map<int32_t, int32_t> m_mapHighScore;
    bool m_bSoundOn = true;
};
