// Many steps at once end where as many single steps end, round past the maximum included.
#include "ui/ProgressBar.h"
#include "UiFixtures.h"

#include <gtest/gtest.h>

namespace tesselvar {
namespace {

// Runs two bars side by side, one with a single StepBy, the other with as many StepIt calls. The
// single steps are the reference, so no expected value is written out.
TEST(ProgressBar, StepByEndsWhereSingleStepsEnd)
{
    // Widgets can be made only once an application object exists.
    test::EnsureApplication();
    // Includes the edges: no steps, step 0, a negative step, a step above the maximum, a maximum
    // of 0, and a count that goes round many times.
    struct Case {
        std::int32_t max, step, start;
        std::uint64_t count;
    } const cases[] = {
        {10, 1, 0, 0}, {10, 1, 0, 7},  {10, 1, 0, 10}, {10, 1, 0, 11},       {10, 1, 3, 25}, {10, 1, 10, 1},
        {10, 3, 0, 9}, {10, 3, 8, 17}, {7, 7, 2, 5},   {5, 0, 2, 9},         {5, -2, 4, 3},  {4, 9, 1, 6},
        {4, 6, 0, 11}, {1, 1, 0, 5},   {0, 1, 0, 3},   {100, 1, 50, 100003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.max) + " max, step " + std::to_string(c.step) + ", from " +
                     std::to_string(c.start) + ", " + std::to_string(c.count) + " steps");
        TProgressBar bulk;
        TProgressBar single;
        for (TProgressBar* bar : {&bulk, &single}) {
            bar->SetMax(c.max);
            bar->SetStep(c.step);
            bar->SetPosition(c.start);
        }
        bulk.StepBy(c.count);
        for (std::uint64_t i = 0; i < c.count; ++i)
            single.StepIt();
        EXPECT_EQ(bulk.value(), single.value());
    }
}

}  // namespace
}  // namespace tesselvar
