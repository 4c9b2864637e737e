#pragma once

#include <string>

#include "console/MoreGamesOpener.h"

// The console's More button as the promotion answers it: the context's promoted games in the panel,
// over the context's screen. It holds no state, so one serves every console.
class PanelOpener : public MoreGamesOpener {
public:
    static PanelOpener& shared();

    bool HasGames() const override;
    std::string PlusPackage() const override;
    void Open() override;
    bool IsOpen() const override;
    void Close() override;
};
