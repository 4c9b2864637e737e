#pragma once

#include <string>

// One promoted game of the configuration document.
class GameAds {
public:
    GameAds() = default;
    GameAds(std::string name, std::string packageName, std::string icon, std::string description);

    // The icon's file name: what follows the last '/' or '\' of its address.
    std::string getNameIcon() const;

    std::string name;
    std::string packageName;
    std::string icon;
    std::string description;
};
