// The icon stretch of the start-up chain: each promoted game's icon into its file, a few side by side,
// for as long as the splash budget lasts.
#include "engine/core/Log.h"
#include "engine/net/HttpResponse.h"
#include "platform/MyUtils.h"
#include "promo/IconFile.h"
#include "promo/LoadingScene.h"
#include "promo/PromoLimits.h"

void LoadingScene::downloadImage() {
    if (m_handedOver) return;
    m_iconStage = true;
    while (!m_budgetSpent && m_iconsInFlight.size() < promo::kIconsAtOnce && !iconUrls.empty()) {
        const std::string address = iconUrls.front();
        iconUrls.pop_front();
        requestIcon(address);
    }
    if (m_budgetSpent || (iconUrls.empty() && m_iconsInFlight.empty())) goToGame();
}

void LoadingScene::requestIcon(const std::string& address) {
    try {
        const std::string path = IconFile::pathFor(MyUtils::string_base_name(address));
        if (path.empty()) {
            ENGINE_LOG("Icon name refused; the game keeps its default picture");
            return;
        }
        // Already on disk, or on its way under another address with the same file name.
        if (IconFile::exists(path) || m_iconsInFlight.count(path)) return;
        if (send(address, path, &LoadingScene::onImageDownloaded)) m_iconsInFlight.insert(path);
    } catch (...) {
        // Passed over like an icon on disk: its row asks for it again.
    }
}

void LoadingScene::onImageDownloaded(engine::HttpClient*, engine::HttpResponse* response) {
    // An icon that comes after the hand-over is still kept; only the chain is over.
    const bool chainGoesOn = isRunning() && !m_handedOver;
    if (response) m_iconsInFlight.erase(response->getHttpRequest()->getTag());
    if (!response || !response->isSucceed()) {
        if (chainGoesOn) ENGINE_LOG("No Response");
    } else {
        IconFile::save(response->getHttpRequest()->getTag(), response->getResponseData());  // logs a refusal
    }
    if (chainGoesOn) downloadImage();
}

void LoadingScene::countSplashTime(float dt) {
    m_splashSeconds += dt;
    if (m_splashSeconds < promo::kSplashBudgetSeconds || m_handedOver) return;
    ENGINE_LOG("Splash budget spent: the console takes over");
    m_budgetSpent = true;
    // Whatever is still on its way counts as failed: a configuration gives way to the kept document,
    // whose icons are not waited for.
    if (m_iconStage)
        goToGame();
    else
        processDownloadFail();
}
