#pragma once

#include <cstddef>

// What a configuration document from outside may cost: the promoted games it can bring, the length of
// their texts, and how long the splash waits for the network.
namespace promo {

// A panel nobody scrolls to the end of; the first games of a longer list are kept.
constexpr size_t kMaxPromotedGames = 100;
// Each text of a game, in bytes, cut on a UTF-8 character boundary. The caption is drawn on one line
// of a row that shows about 30 characters; a package name is at most 255 characters.
constexpr size_t kMaxGameTextBytes = 256;
// An icon's address is kept longer: a cut address names another picture.
constexpr size_t kMaxIconAddressBytes = 2048;

// From the splash's first frame to the hand-over, on the frame clock, whatever the network does.
// Icons that have not come by then are fetched by the panel's rows.
constexpr float kSplashBudgetSeconds = 5;
// Icon downloads of the start-up running side by side.
constexpr size_t kIconsAtOnce = 4;

// The icon folder: one file per promoted game, and room for ordinary icons of some 50 KB each many
// times over. An icon that would pass either cap is not stored; its row keeps the default picture.
constexpr size_t kMaxIconFiles = kMaxPromotedGames;
constexpr size_t kMaxIconFolderBytes = 16u << 20;

}  // namespace promo
