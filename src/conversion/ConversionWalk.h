// The one walk of every conversion, in memory or streamed.
#pragma once

#include "conversion/Reporting.h"
#include "conversion/TileGrid.h"
#include "conversion/Walks.h"
#include "profiles/GameInfo.h"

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

}  // namespace tesselvar
