// Opening the more-games panel from a configuration document as large as the HTTP body cap admits,
// beside one with five games: the time to apply the document and show the panel's first frame, and the
// heap the open panel holds (counter heap_MB).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/Range.h"
#include "engine/base/Director.h"
#include "engine/net/HttpClient.h"
#include "promo/Context.h"
#include "promo/GameAds.h"
#include "promo/LoadingScene.h"
#include "promo/MoreGame.h"
#include "promo/PanelOpener.h"
#include "promo/PromoLimits.h"
#include "tests/support/ConsoleHarness.h"
#include "tests/support/PngHeader.h"

namespace {

enum Document { kFiveGames, kLongestTexts, kMostEntries, kOneHugeCaption, kFiveBombIcons };

// An icon address ending in a separator names no file, so no row asks the network for it.
std::string Game(const std::string& text, const std::string& icon = "http://127.0.0.1:1/") {
    return R"({"name":")" + text + R"(","packageName":")" + text + R"(","icon":")" + icon + R"(","description":")" +
           text + R"("})";
}

std::string WithGames(const std::vector<std::string>& games) {
    std::string list;
    for (const auto& g : games) list += (list.empty() ? "" : ",") + g;
    return R"({"moreGame":[)" + list + "]}";
}

// Each as large as the body cap lets it be, except the five-game ones.
std::string Build(Document which) {
    const size_t cap = engine::HttpClient::kDefaultMaxBodyBytes - 64;
    std::vector<std::string> games;
    switch (which) {
        case kFiveGames:
            for (int i = 0; i < 5; ++i) games.push_back(Game("Game " + std::to_string(i)));
            break;
        case kLongestTexts: {
            const std::string wide(cap / promo::kMaxPromotedGames / 4, 'W');
            for (size_t i = 0; i < promo::kMaxPromotedGames; ++i) games.push_back(Game(wide));
            break;
        }
        case kMostEntries: {
            const std::string one = Game("g");
            for (size_t bytes = 0; bytes + one.size() + 1 < cap; bytes += one.size() + 1) games.push_back(one);
            break;
        }
        case kOneHugeCaption: games.push_back(Game(std::string(cap / 4, 'W'))); break;
        case kFiveBombIcons:
            for (int i = 0; i < 5; ++i) games.push_back(Game("Bomb", "http://127.0.0.1:1/bomb" + std::to_string(i) + ".png"));
            break;
    }
    return WithGames(games);
}

size_t HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void ClosePanel(Context* context) {
    if (MoreGame* panel = MoreGame::getInstance()) panel->removeFromParent();
    for (GameAds* g : context->listGameAds) delete g;
    context->listGameAds.clear();
}

void BM_OpenPanel(benchmark::State& state) {
    const auto which = static_cast<Document>(state.range(0));
    ConsoleHarness harness{1767225600, true, &PanelOpener::shared()};
    const std::string bomb = PngDeclaring(16000, 16000, 1000000);
    std::filesystem::create_directories(harness.dataDir() + "icons");
    for (int i = 0; i < 5; ++i) harness.writeDataFile("icons/bomb" + std::to_string(i) + ".png", bomb);
    const std::string document = Build(which);
    Context* context = Context::getInstance();
    context->currentScreen = engine::Director::getInstance()->getRunningScene();
    double heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t before = HeapBytes();
        state.ResumeTiming();
        std::vector<std::string> icons;
        LoadingScene::applyListGame(document.c_str(), *context, icons);
        context->showMoreGame();
        harness.frames(1);
        state.PauseTiming();
        heap = static_cast<double>(HeapBytes() - before);
        ClosePanel(context);
        harness.frames(1);
        state.ResumeTiming();
    }
    state.counters["heap_MB"] = heap / (1 << 20);
    state.counters["document_MB"] = static_cast<double>(document.size()) / (1 << 20);
}

}  // namespace

BENCHMARK(BM_OpenPanel)
    ->ArgName("document")
    ->DenseRange(kFiveGames, kFiveBombIcons)
    ->Unit(benchmark::kMillisecond)
    ->Apply(WithRange);
