// The progress display and the "Error!" report of a conversion on the command line.
#pragma once

#include "conversion/Reporting.h"
#include "profiles/GameInfo.h"

#include <cstdint>
#include <cstdio>

namespace tesselvar::cli {

// A bar of rows of cells (bands of the map) done out of all, redrawn in place on standard error;
// draws nothing when standard error is not a terminal.
class TerminalProgress final : public ProgressDisplay {
public:
    TerminalProgress();
    explicit TerminalProgress(std::FILE* out);  // draws on out whatever it is
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void SetMax(std::int32_t max) override;
    void SetStep(std::int32_t step) override;
    void StepIt() override;
    void SetPosition(std::int32_t position) override;
    void StepBy(std::uint64_t count) override;  // drawn once
    void Finished() override;                   // ends the bar's line

private:
    void Draw();
    void EndLine();
    std::FILE* out_;
    std::int32_t max_ = 100;
    std::int32_t step_ = 10;
    std::int32_t position_ = 0;
    int drawnFilled_ = -1;
    std::int32_t drawnPosition_ = -1;
    bool lineOpen_ = false;
};

// Counts the walk's "Error!" events, to be told once when the conversion is over.
class OutOfTilesCount final : public MessageSink {
public:
    void ShowMessage(const std::string&) override { ++count_; }
    void ShowMessages(const std::string&, std::uint64_t count) override { count_ += static_cast<std::int64_t>(count); }
    // Prints "Error!" and how many cells went past the tileset, if the walk said so.
    void Report(const TGameInfo& game, std::FILE* out) const;

private:
    std::int64_t count_ = 0;
};

}  // namespace tesselvar::cli
