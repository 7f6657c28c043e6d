#pragma once

// The bytes this program holds through operator new (every C++ allocation
// of the engine and the tests, counted by the replacement operators in
// HeapPeak.cpp, at the sizes the allocator gives), and the most it held
// since a mark: what a read costs in memory, measured without a clock.

#include <cstdint>

namespace HeapPeak
{

int64_t Held();
// Starts a measurement from what is held now.
void Mark();
// The most held beyond the mark since it was made.
int64_t PeakSinceMark();

} // namespace HeapPeak
