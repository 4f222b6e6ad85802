// Frees the global profile table when a test ends, however it ends, so a failed
// assertion cannot leave a table behind for the next test.
#pragma once

#include "profiles/GameTable.h"

namespace tesselvar::test {

class GameTableGuard {
public:
    GameTableGuard() = default;
    ~GameTableGuard()
    {
        if (GameTableHandle)
            FreeGameTable(GameTableHandle);
    }
    GameTableGuard(const GameTableGuard&) = delete;
    GameTableGuard& operator=(const GameTableGuard&) = delete;
};

}  // namespace tesselvar::test
