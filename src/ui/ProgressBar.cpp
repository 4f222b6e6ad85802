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
}

void TProgressBar::SetPosition(std::int32_t position) { Show(std::clamp(position, minimum(), maximum())); }

void TProgressBar::Show(int position)
{
    if (position == value())
        return;
    setValue(position);
    repaint();
}

}  // namespace tesselvar
