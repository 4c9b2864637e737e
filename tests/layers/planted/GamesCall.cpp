// A call up into the games, declared by hand so that no include shows it: the console and the start-up
// chain reach the games only through the registrar the program hands them, so linked with either alone
// it must leave an undefined reference.
class CGameScene;
void RegisterBuiltInGames(CGameScene& console);

// Of external linkage, so the reference stays in the object file whatever the optimiser sees.
void (*plantedGamesCall)(CGameScene&) = RegisterBuiltInGames;
