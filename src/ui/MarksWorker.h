// Works out the save's marks (PlanSaveMarks) on a thread of its own, so that the window
// stays responsive: its progress is read by the window's progress bar, a newer start or
// Stop() ends the running work, and only the latest work's marks are handed over.
#pragma once

#include "conversion/BaseTileset.h"
#include "conversion/ConversionPlan.h"
#include "conversion/SaveMarks.h"
#include "platform/Raster.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tesselvar {

class MarksWorker : public QObject {
    Q_OBJECT
public:
    // done: on the window's thread, the marks of the latest start, or the error that ended it.
    using Done = std::function<void(std::shared_ptr<const SaveMarks> marks, const std::string& error)>;
    explicit MarksWorker(Done done, QObject* parent = nullptr);
    ~MarksWorker() override;

    void Start(const ConversionPlan& plan, RasterHandle map, BaseTileset base, SaveRule rule);
    // Ends the running work and waits for it; its marks are dropped.
    void Stop();
    bool Running() const { return running_; }
    // The progress of the running work: rows of cells done, and of how many.
    std::int32_t Position() const { return position_.load(); }
    std::int32_t Maximum() const { return maximum_.load(); }

private:
    Done done_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::int32_t> position_{0};
    std::atomic<std::int32_t> maximum_{0};
    std::uint64_t generation_ = 0;
    bool running_ = false;
};

}  // namespace tesselvar
