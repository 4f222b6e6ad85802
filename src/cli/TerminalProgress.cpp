/*
 * Draws a conversion's progress as a bar rewritten on one terminal line, and reports cells that
 * ran out of tiles once at the end. The setters and steps move a position that Draw turns into
 * text, while EndLine closes the line. A null stream turns all drawing off.
 */
#include "cli/TerminalProgress.h"

#include "conversion/ProfileChecks.h"

#include <algorithm>
#include <limits>
#include <string>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace tesselvar::cli {

namespace {

constexpr int BarWidth = 40;

}  // namespace

TerminalProgress::TerminalProgress() : out_(isatty(fileno(stderr)) ? stderr : nullptr) {}

TerminalProgress::TerminalProgress(std::FILE* out) : out_(out) {}

// Also ends the line when an exception cuts the conversion short, so the next message starts on
// its own line.
TerminalProgress::~TerminalProgress() { EndLine(); }

void TerminalProgress::SetMax(std::int32_t max)
{
    max_ = max;
    Draw();
}

void TerminalProgress::SetStep(std::int32_t step) { step_ = step; }

void TerminalProgress::StepIt()
{
    position_ += step_;
    Draw();
}

void TerminalProgress::StepBy(std::uint64_t count)
{
    // Far past either end the bar shows the same; the position stays within 32 bits.
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    // The cap changes no result: 2^32 steps of 1 already pass the 32-bit range from either end.
    const std::int64_t steps = static_cast<std::int64_t>(std::min<std::uint64_t>(count, std::uint64_t{1} << 32));
    position_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(position_ + steps * step_, low, high));
    Draw();
}

// Not drawn: a conversion sets 0 only as it ends, and the bar's last line keeps the work done.
void TerminalProgress::SetPosition(std::int32_t position) { position_ = position; }

void TerminalProgress::Finished() { EndLine(); }

void TerminalProgress::Draw()
{
    if (!out_ || max_ <= 0)
        return;
    const std::int32_t done = std::clamp(position_, 0, max_);
    // Multiplied in 64 bits, then rounded down: 30 of 120 rows fill 30 * 40 / 120 = 10 places.
    const int filled = static_cast<int>(std::int64_t{done} * BarWidth / max_);
    if (filled == drawnFilled_ && done == drawnPosition_)
        return;
    drawnFilled_ = filled;
    drawnPosition_ = done;
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(BarWidth - filled), '.');
    std::fprintf(out_, "\r[%s] %d/%d rows", bar.c_str(), static_cast<int>(done), static_cast<int>(max_));
    std::fflush(out_);
    lineOpen_ = true;
}

void TerminalProgress::EndLine()
{
    // Makes Finished followed by the destructor harmless; an open line also means out_ is not
    // null.
    if (!lineOpen_)
        return;
    std::fputc('\n', out_);
    std::fflush(out_);
    lineOpen_ = false;
    // Draw never reaches -1, so the next bar is drawn whatever its position.
    drawnFilled_ = -1;
    drawnPosition_ = -1;
}

void OutOfTilesCount::Report(const TGameInfo& game, std::FILE* out) const
{
    if (count_ == 0)
        return;
    std::fprintf(out, "Error! %s\n", OutOfTilesCause(game).c_str());
    std::fflush(out);
}

}  // namespace tesselvar::cli
