// The most heap memory the program held at once while a meter lived, counted by the
// test programs' own operator new and delete (PeakMemory.cpp): what a test checks a
// conversion's memory against. Memory of C libraries (malloc) is not counted.
#pragma once

#include <cstdint>

namespace tesselvar::test {

// Bytes held through operator new now.
std::uint64_t HeldBytes();

class PeakMemory {
public:
    PeakMemory();
    // The most bytes held at once since the meter was made, beyond those held then.
    std::uint64_t Bytes() const;

private:
    std::uint64_t start_;
};

}  // namespace tesselvar::test
