#include "promo/LoadingScene.h"

#include <cstdio>

#include "BuildSettings.h"
#include "console/CGeneralManager.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"
#include "engine/net/HttpResponse.h"
#include "engine/nodes/Sprite.h"
#include "platform/MyUtils.h"
#include "platform/NativeUtils.h"
#include "platform/StageManager.h"
#include "promo/Context.h"

namespace {
constexpr char kStartKey[] = "start";
constexpr char kBudgetKey[] = "splash budget";
constexpr char kSplashPicture[] = "splash_marlo_p.jpg";

// The reply's text up to its first zero byte; empty for a missing or failed reply, and for an error
// raised while reading it (which then takes the same road as a failed reply).
std::string BodyText(const engine::HttpResponse* response) {
    if (!response || !response->isSucceed()) return {};
    try {
        const std::vector<char>& data = response->getResponseData();
        std::string text(data.begin(), data.end());
        return text.substr(0, text.find('\0'));
    } catch (...) {
        return {};
    }
}

// Values from the host go into the address escaped, so that no device id can add to the query.
std::string PercentEncoded(const std::string& value) {
    std::string out;
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}
}  // namespace

engine::Scene* LoadingScene::scene(ConsoleScreen console) {
    engine::Scene* scene = engine::Scene::create();
    if (LoadingScene* layer = create(console)) scene->addChild(layer);
    return scene;
}

LoadingScene* LoadingScene::create(ConsoleScreen console) {
    auto* layer = new LoadingScene();
    layer->m_console = console;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LoadingScene::init() {
    if (!engine::Layer::init()) return false;
    Context* context = Context::getInstance();
    context->initContext();
    if (engine::Sprite* splash = engine::Sprite::create(kSplashPicture)) {
        const engine::Size window = engine::Director::getInstance()->getVisibleSize();
        splash->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        splash->setPosition(window.width / 2, window.height / 2);
        addChild(splash);
    }
    iconUrls.clear();
    m_cachedDocument = StageManager::getListGame();
    context->deviceId = NativeUtils::getDeviceId();
    context->packageName = NativeUtils::getPackageName();
    if (context->packageName.empty()) context->packageName = build::kPackageId;
    schedule([this](float dt) { start(dt); }, kStartKey);
    schedule([this](float dt) { countSplashTime(dt); }, kBudgetKey);
    return true;
}

void LoadingScene::start(float) {
    unschedule(kStartKey);
    Context* context = Context::getInstance();
    if (!context->packageName.empty() && context->packageName == build::kPackageId) {
        query = engine::formatString("p=%s&v=%d&di=%s&dt=%d", PercentEncoded(build::kPackageId).c_str(), 1,
                                     PercentEncoded(context->deviceId).c_str(), 1);
        getRequestNewGame(Context::configUrl, query);
    } else {
        // Under another package id the configuration service is never asked.
        processDownloadFail();
    }
}

bool LoadingScene::send(const std::string& url, const std::string& tag, Handler handler) {
    try {
        MyUtils::getRequest(url.c_str(), tag.c_str(), this, handler);
        return true;
    } catch (...) {
        ENGINE_LOG("Request not sent: %s", tag.c_str());
        return false;
    }
}

std::string LoadingScene::addressWithQuery(const std::string& address, const std::string& queryText) {
    // A fragment never reaches the server, so it is dropped; the query joins one the address has.
    const std::string base = address.substr(0, address.find('#'));
    const char joint = base.find('?') == std::string::npos ? '?' : '&';
    return base + joint + queryText;
}

void LoadingScene::getRequestNewGame(const std::string& address, const std::string& queryText) {
    if (!send(addressWithQuery(address, queryText), "init game", &LoadingScene::onNewGameRequested)) getBackupLink();
}

void LoadingScene::getBackupLink() {
    if (!send(Context::backupUrl, "backup link", &LoadingScene::onGetLinkBackupRequested)) processDownloadFail();
}

std::string LoadingScene::backupGameAddress(const std::string& body) {
    auto document = body.empty() ? nullptr : engine::JsonDocument::parse(body);
    if (!document) return {};
    const engine::JsonValue link = document->root().member("url");
    if (link && !link.isString()) return {};
    return link.asString(Context::configUrl);
}

void LoadingScene::getBackupGame(const std::string& address) {
    if (!send(address, "backup game", &LoadingScene::onGetGameBackupRequested)) processDownloadFail();
}

void LoadingScene::onNewGameRequested(engine::HttpClient*, engine::HttpResponse* response) {
    if (!isRunning() || m_handedOver) return;  // the chain of a screen that is gone
    const std::string body = BodyText(response);
    if (body.empty())
        getBackupLink();
    else
        processListGame(body.c_str());
}

void LoadingScene::onGetLinkBackupRequested(engine::HttpClient*, engine::HttpResponse* response) {
    if (!isRunning() || m_handedOver) return;
    std::string url;
    try {
        url = backupGameAddress(BodyText(response));
    } catch (...) {
        url.clear();
    }
    // No document, or a "url" that is not text: the backup route ends here.
    if (url.empty())
        processDownloadFail();
    else
        getBackupGame(url);
}

void LoadingScene::onGetGameBackupRequested(engine::HttpClient*, engine::HttpResponse* response) {
    if (!isRunning() || m_handedOver) return;
    const std::string body = BodyText(response);
    if (body.empty())
        processDownloadFail();
    else
        processListGame(body.c_str());
}

void LoadingScene::processDownloadFail() {
    if (!m_cachedDocument.empty() && !m_cacheUsed) {
        m_cacheUsed = true;  // used once per start-up, so an unusable one still ends in the hand-over
        processListGame(m_cachedDocument.c_str(), false);
        return;
    }
    goToGame();
}

void LoadingScene::goToGame() {
    if (m_handedOver) return;
    m_handedOver = true;
    unschedule(kBudgetKey);
    engine::RefPtr<LoadingScene> keep(this);  // replacing the screen releases this layer
    Context* context = Context::getInstance();
    NativeUtils::initTracker(context->analyticId.c_str());
    NativeUtils::initOneSignal(context->pushAppId.c_str(), context->pushSenderId.c_str());
    NativeUtils::initAd(context->bannerId.c_str(), context->interId.c_str(), context->adsType);
    CGeneralManager::getInstance();
    // Shown by this screen alone: it goes with it instead of staying decoded all session.
    engine::TextureCache::getInstance()->removeTexture(kSplashPicture);
    context->setScreen(m_console());
}
