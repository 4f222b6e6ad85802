// When the window reads again a map file that another program (the paint program) is
// saving: changes in quick succession load once, after the file has been quiet for a
// moment; a file caught half-written is read again shortly after, a few times, before
// its error is told and the last good picture stays.
#pragma once

#include <optional>

namespace tesselvar {

class ReloadSchedule {
public:
    static constexpr int QuietMs = 300;  // after the last change seen, before reading
    static constexpr int RetryMs = 400;  // after a failed read, before the next
    static constexpr int Retries = 5;    // failed reads read again before the error is told

    // A change was seen: the read waits QuietMs from now; a further change starts the wait again.
    int Changed()
    {
        failures_ = 0;
        return QuietMs;
    }
    // The read failed: the wait before reading again, or none when the error is to be told.
    std::optional<int> Failed()
    {
        if (++failures_ > Retries) {
            failures_ = 0;
            return std::nullopt;
        }
        return RetryMs;
    }

private:
    int failures_ = 0;
};

}  // namespace tesselvar
