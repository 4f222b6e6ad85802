// What the tests count of a conversion's reports: progress steps, however they come,
// and messages.
#pragma once

#include "conversion/Reporting.h"

#include <cstdint>
#include <string>

namespace tesselvar::test {

class StepCount final : public ProgressDisplay {
public:
    std::uint64_t steps = 0;
    void SetMax(std::int32_t) override {}
    void SetStep(std::int32_t) override {}
    void StepIt() override { ++steps; }
    void StepBy(std::uint64_t count) override { steps += count; }
    void SetPosition(std::int32_t) override {}
};

class MessageCount final : public MessageSink {
public:
    std::uint64_t count = 0;
    std::uint64_t calls = 0;  // calls made, a run of messages counting once
    void ShowMessage(const std::string&) override { ++count, ++calls; }
    void ShowMessages(const std::string&, std::uint64_t n) override { count += n, ++calls; }
};

}  // namespace tesselvar::test
