#include "ui/ProgressBar.h"

#include <algorithm>

namespace tesselvar {

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
}

void TProgressBar::SetMax(std::int32_t max)
{
    setMaximum(std::max(max, minimum()));
    repaint();
}

void TProgressBar::SetStep(std::int32_t step) { step_ = step; }

void TProgressBar::StepIt()
{
    // Past the maximum the bar starts over from the minimum.
    long long position = static_cast<long long>(value()) + step_;
    if (position > maximum())
        position = minimum() + (position - maximum());
    Show(static_cast<int>(std::clamp<long long>(position, minimum(), maximum())));
    Pump();
}

void TProgressBar::StepBy(std::uint64_t count)
{
    if (count == 0)
        return;
    const long long span = static_cast<long long>(maximum()) - minimum();
    const long long offset = static_cast<long long>(value()) - minimum();
    long long position = offset;
    if (step_ > 0 && step_ <= span) {
        // Up to the maximum, then round and round: past it a step starts over from the
        // minimum, so the offsets from the minimum run 1 .. span.
        if (count <= static_cast<std::uint64_t>((span - offset) / step_))
            position = offset + static_cast<long long>(count) * step_;
        else
            position = ((offset - 1 + static_cast<long long>(count % static_cast<std::uint64_t>(span)) * step_) % span +
                        span) %
                           span +
                       1;
    } else {
        // A step of 0 or less, or one past the whole range: StepIt's rule, step by step,
        // until the position stays where it is.
        for (std::uint64_t i = 0; i < count; ++i) {
            long long next = position + step_;
            if (next > span)
                next -= span;
            next = std::clamp<long long>(next, 0, span);
            if (next == position)
                break;
            position = next;
        }
    }
    Show(minimum() + static_cast<int>(position));
    Pump();
}

void TProgressBar::SetPosition(std::int32_t position) { Show(std::clamp(position, minimum(), maximum())); }

void TProgressBar::Show(int position)
{
    if (position == value())
        return;
    setValue(position);
    repaint();
}

void TProgressBar::Pump()
{
    if (pump_)
        pump_();
}

}  // namespace tesselvar
