#pragma once

#include <string>

// The host activity's services, one operation each. Without a host (or a method), void operations do
// nothing, boolean ones answer false and text ones the empty text.
class NativeUtils {
public:
    static std::string getPackageName();
    static std::string getDeviceId();
    static void initTracker(const char* trackerId);
    static void initOneSignal(const char* appId, const char* senderId);
    static void initAd(const char* bannerId, const char* interstitialId, int type);
    static void showFullScreen();
    static bool checkInstall(const char* packageName);
    static void getOtherApp(const char* packageName);
    static void sendLog(const char* event, const char* value);
    static void openGooglePlus(const char* id);

    // Game services, banner visibility and store links.
    static bool isSignedIn();
    static void signIn();
    static void signOut();
    static void submitScore(const char* leaderboardId, long score);
    static void unlockAchievement(const char* achievementId);
    static void incrementAchievement(const char* achievementId, int steps);
    static void showAchievements();
    static void showLeaderboards();
    static void showLeaderboard(const char* leaderboardId);
    static void showAd();
    static void hideAd();
    static void rateApp();
    static void moreApp();
    static void googlePlus();
};
