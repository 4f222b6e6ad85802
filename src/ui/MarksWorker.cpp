/*
 * Plans the marks on a second thread and hands the result back as a queued call on this object's
 * thread. Each Stop() raises the generation, and Start() stops first, so a result still queued
 * from an earlier run no longer matches and is dropped. The stop flag and the progress values are
 * atomic because both threads use them.
 */
#include "ui/MarksWorker.h"

#include "conversion/Cancelled.h"
#include "conversion/Reporting.h"
#include "platform/Errors.h"

#include <QMetaObject>

namespace tesselvar {

namespace {

// The progress of a thread read by the window; stops the work when asked to.
class SharedProgress final : public ProgressDisplay {
public:
    SharedProgress(std::atomic<bool>& stop, std::atomic<std::int32_t>& position, std::atomic<std::int32_t>& maximum)
        : stop_(stop), position_(position), maximum_(maximum)
    {}
    void SetMax(std::int32_t max) override { maximum_ = max; }
    void SetStep(std::int32_t step) override { step_ = step; }
    void StepIt() override
    {
        position_ += step_;
        // The exception unwinds the planning to the catch in the thread, so a stop takes effect at
        // the next step, not at once.
        if (stop_)
            throw Cancelled();
    }
    void SetPosition(std::int32_t position) override { position_ = position; }

private:
    std::atomic<bool>& stop_;
    std::atomic<std::int32_t>& position_;
    std::atomic<std::int32_t>& maximum_;
    std::int32_t step_ = 1;
};

}  // namespace

MarksWorker::MarksWorker(Done done, QObject* parent) : QObject(parent), done_(std::move(done)) {}

// Destroying a std::thread that is still joinable would end the program.
MarksWorker::~MarksWorker() { Stop(); }

void MarksWorker::Stop()
{
    ++generation_;
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    // Cleared only after the join; earlier, the thread could miss the request and run to its end.
    stop_ = false;
    running_ = false;
    position_ = 0;
    maximum_ = 0;
}

void MarksWorker::Start(const ConversionPlan& plan, RasterHandle map, BaseTileset base, SaveRule rule)
{
    Stop();
    running_ = true;
    const std::uint64_t generation = generation_;
    thread_ = std::thread([this, generation, plan, rule, map = std::move(map), base = std::move(base)] {
        std::shared_ptr<const SaveMarks> marks;
        std::string error;
        try {
            SharedProgress progress(stop_, position_, maximum_);
            NoMessages quiet;
            marks = std::make_shared<const SaveMarks>(PlanSaveMarks(plan, *map, base, rule, progress, quiet));
        } catch (const Cancelled&) {
            return;
        } catch (const std::exception& e) {
            error = ErrorText(e);
        }
        // Handed over on the window's thread, unless a newer start or a stop came first.
        QMetaObject::invokeMethod(
            this,
            [this, generation, marks, error] {
                if (generation_ != generation)
                    return;
                // The thread has nothing left to do but return. It is joined and running_ cleared
                // before done_, so that the callback may call Start() again.
                if (thread_.joinable())
                    thread_.join();
                running_ = false;
                done_(marks, error);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace tesselvar
