#pragma once

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/nodes/Scene.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine
class Context;

// The first screen: a splash while the remote configuration is fetched (with its backup route and the
// cached document as fallbacks) and the promoted games' icons are downloaded; then the host services
// start and the console takes over, within a fixed budget of frame time. The configuration part keeps
// at most one request outstanding; icons come a few at a time.
class LoadingScene : public engine::Layer {
public:
    // Builds the screen handed over to: the console with its games and the panel. The program supplies
    // it, since only the program sees the games.
    using ConsoleScreen = engine::Scene* (*)();

    static engine::Scene* scene(ConsoleScreen console);
    static LoadingScene* create(ConsoleScreen console);
    bool init() override;

    void start(float dt);
    void getRequestNewGame(const std::string& address, const std::string& query);
    void getBackupLink();
    void getBackupGame(const std::string& address);
    void onNewGameRequested(engine::HttpClient* client, engine::HttpResponse* response);
    void onGetLinkBackupRequested(engine::HttpClient* client, engine::HttpResponse* response);
    void onGetGameBackupRequested(engine::HttpClient* client, engine::HttpResponse* response);
    void processDownloadFail();
    // Applies a configuration document and goes on along the chain. A received document that is
    // applied is kept for starting without a network; the kept one is not kept again.
    void processListGame(const char* text, bool received = true);

    // The document step alone, without the chain around it: a configuration document's values go into
    // the context and its games' icon addresses onto the queue. Unusable: not JSON, or a key of the
    // wrong kind (what came before it stays applied); Skipped: "code" not positive; Bounded: applied,
    // with games past the cap dropped or texts cut (one log line says how many).
    enum class DocumentStep { Unusable, Skipped, Applied, Bounded };
    static DocumentStep applyListGame(const char* text, Context& context, std::vector<std::string>& icons);
    // The configuration's address with the program's query: before any fragment, after a query it has.
    static std::string addressWithQuery(const std::string& address, const std::string& query);
    // The backup configuration's address from a backup-link document; empty when there is none.
    static std::string backupGameAddress(const std::string& body);
    // Starts icon requests from the front of the queue while fewer than a few are in flight; hands over
    // once all are done or the budget is spent.
    void downloadImage();
    void onImageDownloaded(engine::HttpClient* client, engine::HttpResponse* response);
    void goToGame();

    std::deque<std::string> iconUrls;  // still to ask for, in document order
    std::string query;

protected:
    LoadingScene() = default;

private:
    using Handler = void (LoadingScene::*)(engine::HttpClient*, engine::HttpResponse*);
    // False when the request could not even be issued.
    bool send(const std::string& url, const std::string& tag, Handler handler);
    void requestIcon(const std::string& address);
    void countSplashTime(float dt);

    // The document kept by earlier runs, read at creation: a received one stored before the fallback
    // must not stand in for it.
    std::string m_cachedDocument;
    ConsoleScreen m_console = nullptr;
    bool m_cacheUsed = false;
    bool m_handedOver = false;
    bool m_iconStage = false;
    std::set<std::string> m_iconsInFlight;  // their files' paths
    float m_splashSeconds = 0;
    bool m_budgetSpent = false;
};
