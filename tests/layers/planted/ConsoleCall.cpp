// A call up into the console, declared by hand so that no include shows it: linked into a binary below
// the console, it must leave an undefined reference.
class CGeneralManager {
public:
    static CGeneralManager* getInstance();
};

// Of external linkage, so the reference stays in the object file whatever the optimiser sees.
CGeneralManager* (*plantedConsoleCall)() = CGeneralManager::getInstance;
