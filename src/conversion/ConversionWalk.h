// The one walk of every conversion, in memory or streamed.
#pragma once

#include "conversion/Reporting.h"
#include "conversion/TileGrid.h"
#include "conversion/Walks.h"
#include "profiles/GameInfo.h"

#include <algorithm>
#include <cstdint>

namespace tesselvar {

inline const char* const OutOfTilesMessage = "Error!";

// The indexed walk never says "Error!".
class NoMessages final : public MessageSink {
public:
    void ShowMessage(const std::string&) override {}
};

// The indexed walk over index when there is one, else the sequential walk, each
// passing over pairs outside reach that copy nothing. The progress display steps
// once per completed map column; before each "Error!" the copies gathered so far
// are made (flush).
template <typename PairFn, typename FlushFn>
void Walk(const TGameInfo& profile, const IndexTable* index, const CopyReach& reach, ProgressDisplay& progress,
          MessageSink& messages, PairFn&& pair, FlushFn&& flush)
{
    progress.SetMax(profile.MapWidth);
    progress.SetStep(1);
    const auto columnsDone = [&](std::uint64_t columns) { progress.StepBy(columns); };
    if (index) {
        IndexedWalk(profile, index->View(), reach, pair, columnsDone);
        return;
    }
    SequentialWalk(profile, reach, pair, columnsDone, [&] {
        flush();
        messages.ShowMessage(OutOfTilesMessage);
    });
}

// At most how many pairs the walk names: one per cell within reach, and no more than
// the index table has entries or, sequential, the reach has tiles.
inline std::uint64_t MostPairs(const TGameInfo& profile, const IndexTable* index, const CopyReach& reach)
{
    const auto cells =
        static_cast<std::uint64_t>(std::min<std::int64_t>(reach.MapColumns, std::max(profile.MapWidth, 0))) *
        static_cast<std::uint64_t>(std::min<std::int64_t>(reach.MapRows, std::max(profile.MapHeight, 0)));
    const std::uint64_t named = index ? index->TableSize / static_cast<std::uint64_t>(std::max(profile.IndexSize, 1))
                                      : static_cast<std::uint64_t>(std::min<std::int64_t>(reach.TileColumns, 1 << 30)) *
                                            static_cast<std::uint64_t>(std::min<std::int64_t>(reach.TileRows, 1 << 30));
    return std::min(cells, named);
}

}  // namespace tesselvar
