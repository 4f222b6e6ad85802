// The main window's progress bar, driven by the conversions. It paints itself at
// each change, since a command runs to its end without returning to the event loop.
#pragma once

#include "conversion/Reporting.h"

#include <QProgressBar>

#include <functional>

namespace tesselvar {

class TProgressBar : public QProgressBar, public ProgressDisplay {
    Q_OBJECT
public:
    explicit TProgressBar(QWidget* parent = nullptr);

    void SetMax(std::int32_t max) override;
    void SetStep(std::int32_t step) override;
    void StepIt() override;
    void SetPosition(std::int32_t position) override;
    void StepBy(std::uint64_t count) override;  // one repaint, however many steps

    std::int32_t Step() const { return step_; }

    // Runs after each step has been painted, while a command works: the window takes
    // its events there, and stops the work by raising Cancelled. Setting the position
    // (0 when the work is done) does not run it.
    void SetPump(std::function<void()> pump) { pump_ = std::move(pump); }

private:
    void Show(int position);
    void Pump();
    std::int32_t step_ = 10;
    std::function<void()> pump_;
};

}  // namespace tesselvar
