// Applying a configuration document: the context's values, the promoted games and the icon queue.
#include <cstdio>
#include <set>

#include "BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"
#include "platform/StageManager.h"
#include "promo/Context.h"
#include "promo/GameAds.h"
#include "promo/IconFile.h"
#include "promo/LoadingScene.h"
#include "promo/PromoLimits.h"

namespace {
// A text value, the default when absent; false when the key holds something that is not text.
bool ReadText(const engine::JsonValue& object, const char* key, const std::string& fallback, std::string& out) {
    const engine::JsonValue value = object.member(key);
    if (value && !value.isString()) return false;
    out = value.asString(fallback);
    return true;
}

// What the document brought beyond the bounds, for its one log line.
struct Dropped {
    size_t games = 0;
    size_t texts = 0;
};

// Cut to at most maxBytes, never inside a character: the parser has checked that the text is UTF-8.
void Bound(std::string& text, size_t maxBytes, Dropped& dropped) {
    if (text.size() <= maxBytes) return;
    size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    ++dropped.texts;
}

bool ReadGameText(const engine::JsonValue& entry, const char* key, size_t maxBytes, std::string& out,
                  Dropped& dropped) {
    if (!ReadText(entry, key, "", out)) return false;
    Bound(out, maxBytes, dropped);
    return true;
}

// In the document's order, so that what was applied before a faulty key stays applied.
bool ApplyDocument(const engine::JsonValue& root, Context& context, std::vector<std::string>& icons,
                   Dropped& dropped) {
    if (!ReadText(root, "plusPackage", "", context.plusPackage)) return false;
    if (!ReadText(root, "interId", build::kAdFullScreenId, context.interId)) return false;
    if (!ReadText(root, "bannerId", build::kAdBannerId, context.bannerId)) return false;
    context.adsType = root.getInt("adsType", 0);
    context.adsPosition = root.getInt("adsPosition", 0);
    if (!ReadText(root, "analyticId", build::kTrackerId, context.analyticId)) return false;

    std::vector<engine::JsonValue> entries = root.member("moreGame").elements();
    if (entries.size() > promo::kMaxPromotedGames) {
        dropped.games = entries.size() - promo::kMaxPromotedGames;
        entries.resize(promo::kMaxPromotedGames);
    }
    context.moreGameCount = static_cast<int32_t>(entries.size());
    for (const engine::JsonValue& entry : entries) {
        std::string icon, name, packageName, description;
        if (!ReadGameText(entry, "icon", promo::kMaxIconAddressBytes, icon, dropped) ||
            !ReadGameText(entry, "name", promo::kMaxGameTextBytes, name, dropped) ||
            !ReadGameText(entry, "packageName", promo::kMaxGameTextBytes, packageName, dropped) ||
            !ReadGameText(entry, "description", promo::kMaxGameTextBytes, description, dropped))
            return false;
        context.listGameAds.push_back(new GameAds(name, packageName, icon, description));
        icons.push_back(icon);
    }
    return true;
}

void AppendJsonText(std::string& out, const std::string& text) {
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    out += '"';
}

// The document as it was applied, within the bounds: what a start without a network applies again.
std::string AppliedDocument(const Context& context, size_t firstGame) {
    std::string doc = "{\"code\":1,\"plusPackage\":";
    AppendJsonText(doc, context.plusPackage);
    doc += ",\"interId\":";
    AppendJsonText(doc, context.interId);
    doc += ",\"bannerId\":";
    AppendJsonText(doc, context.bannerId);
    doc += ",\"adsType\":" + std::to_string(context.adsType) + ",\"adsPosition\":" + std::to_string(context.adsPosition);
    doc += ",\"analyticId\":";
    AppendJsonText(doc, context.analyticId);
    doc += ",\"moreGame\":[";
    for (size_t i = firstGame; i < context.listGameAds.size(); ++i) {
        const GameAds& game = *context.listGameAds[i];
        doc += i == firstGame ? "{\"icon\":" : ",{\"icon\":";
        AppendJsonText(doc, game.icon);
        doc += ",\"name\":";
        AppendJsonText(doc, game.name);
        doc += ",\"packageName\":";
        AppendJsonText(doc, game.packageName);
        doc += ",\"description\":";
        AppendJsonText(doc, game.description);
        doc += '}';
    }
    return doc + "]}";
}
}  // namespace

void LoadingScene::processListGame(const char* text, bool received) {
    ENGINE_LOG("process json");
    Context* context = Context::getInstance();
    const size_t firstGame = context->listGameAds.size();
    std::vector<std::string> icons;
    const DocumentStep step = applyListGame(text, *context, icons);
    // Queued even from a faulty document: the games it named before the fault stay applied.
    iconUrls.insert(iconUrls.end(), icons.begin(), icons.end());
    if (step == DocumentStep::Unusable) {
        processDownloadFail();
        return;
    }
    // A document over the bounds is kept as it was applied, so later starts do not pay for it again.
    if (step == DocumentStep::Applied && received) StageManager::saveGame(text);
    if (step == DocumentStep::Bounded && received) StageManager::saveGame(AppliedDocument(*context, firstGame).c_str());
    // The kept document and what this run shows name every icon worth keeping; the others go.
    if (step != DocumentStep::Skipped) {
        std::set<std::string> names;
        for (const GameAds* game : context->listGameAds) names.insert(game->getNameIcon());
        IconFile::keepOnly(names);
    }
    if (iconUrls.empty())
        processDownloadFail();
    else
        downloadImage();
}

LoadingScene::DocumentStep LoadingScene::applyListGame(const char* text, Context& context,
                                                       std::vector<std::string>& icons) {
    auto document = engine::JsonDocument::parse(text ? text : "");
    if (!document) return DocumentStep::Unusable;
    const engine::JsonValue root = document->root();
    if (root.getInt("code", 1) <= 0) return DocumentStep::Skipped;
    bool applied = false;
    Dropped dropped;
    try {
        applied = ApplyDocument(root, context, icons, dropped);
    } catch (...) {
        applied = false;
    }
    if (dropped.games > 0 || dropped.texts > 0)
        ENGINE_LOG("Promoted games: %zu past the first %zu dropped, %zu texts cut", dropped.games,
                   promo::kMaxPromotedGames, dropped.texts);
    if (!applied) {
        ENGINE_LOG("error at process json");
        return DocumentStep::Unusable;
    }
    return dropped.games > 0 || dropped.texts > 0 ? DocumentStep::Bounded : DocumentStep::Applied;
}
