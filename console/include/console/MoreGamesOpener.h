#pragma once

#include <string>

// The more-games panel as the console sees it. The panel lives in a layer above the console; that layer
// hands one of these to the console at its creation. Without one the More button does nothing.
class MoreGamesOpener {
public:
    virtual ~MoreGamesOpener() = default;
    virtual bool HasGames() const = 0;             // promoted games to show; none: More does nothing
    virtual std::string PlusPackage() const = 0;   // the page asked for at the button's first use
    virtual void Open() = 0;                       // over the current screen
    virtual bool IsOpen() const = 0;               // a panel on the screen is modal
    virtual void Close() = 0;
};
