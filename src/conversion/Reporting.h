// What the conversions need of the window: a progress display and a message box.
#pragma once

#include <cstdint>
#include <string>

namespace tesselvar {

class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void SetMax(std::int32_t max) = 0;
    virtual void SetStep(std::int32_t step) = 0;
    virtual void StepIt() = 0;
    virtual void SetPosition(std::int32_t position) = 0;
    // The conversion is over (after its last SetPosition(0)): nothing more comes.
    virtual void Finished() {}
    // Exactly what count calls of StepIt() do; displays override it to do it at once.
    virtual void StepBy(std::uint64_t count)
    {
        for (; count > 0; --count)
            StepIt();
    }
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // A plain modal message with one OK button; returns when it is closed.
    virtual void ShowMessage(const std::string& text) = 0;
    // Exactly what count calls of ShowMessage(text) do; sinks override it to do it at once.
    virtual void ShowMessages(const std::string& text, std::uint64_t count)
    {
        for (; count > 0; --count)
            ShowMessage(text);
    }
};

// For callers that want no messages (the indexed walk never says "Error!").
class NoMessages final : public MessageSink {
public:
    void ShowMessage(const std::string&) override {}
    void ShowMessages(const std::string&, std::uint64_t) override {}
};

// For callers that want no progress.
class NoProgress final : public ProgressDisplay {
public:
    void SetMax(std::int32_t) override {}
    void SetStep(std::int32_t) override {}
    void StepIt() override {}
    void SetPosition(std::int32_t) override {}
    void StepBy(std::uint64_t) override {}
};

}  // namespace tesselvar
