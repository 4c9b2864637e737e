// A configuration document all the way to the more-games panel built from it, every row with its
// texts, as the More button opens it: the list stays within its bound and each game gets its row.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/nodes/ListView.h"
#include "fuzz/FuzzSupport.h"
#include "promo/Context.h"
#include "promo/GameLayerItem.h"
#include "promo/LoadingScene.h"
#include "promo/MoreGame.h"
#include "promo/PromoLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = (fuzz::silenceLog(), fuzz::startHeadless(), true);
    (void)once;
    Context* context = Context::getInstance();
    context->initContext();
    std::vector<std::string> icons;
    const std::string text(reinterpret_cast<const char*>(data), size);
    LoadingScene::applyListGame(text.c_str(), *context, icons);
    if (context->listGameAds.size() > promo::kMaxPromotedGames) std::abort();
    if (!context->listGameAds.empty()) {
        MoreGame* panel = MoreGame::createWithColor(engine::Color4B(241, 208, 26, 200));
        if (!panel || panel->getList()->getItems().size() != context->listGameAds.size()) std::abort();
        for (engine::Node* holder : panel->getList()->getItems())
            if (auto* row = dynamic_cast<GameLayerItem*>(holder->getChildren().front())) row->showContent();
    }
    engine::AutoreleasePool::getInstance()->drain();
    return 0;
}
