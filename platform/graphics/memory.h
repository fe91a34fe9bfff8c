#pragma once
// Large allocations are checked against what the system can still give: Linux would rather
// kill the program than fail an allocation, and a render must be able to say "not enough
// memory" and leave the user's pictures alone.
#include <cstddef>
#include <new>
#include <optional>

// Thrown when a picture cannot get its memory.
class EOutOfMemory : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "not enough memory"; }
};

// Bytes the system reports as available (MemAvailable), or a very large number when unknown.
std::size_t AvailableMemory();

// Tests: the memory the system is taken to have available instead of asking it (nothing: ask
// the system again).
void SetAvailableMemoryForTests(std::optional<std::size_t> bytes);

// Throws EOutOfMemory when `bytes` is more than the system can give.
void CheckAllocation(std::size_t bytes);

// The message every render shows when it runs out of memory.
inline constexpr const char* kNotEnoughMemoryMessage =
    "Sorry, not enough memory to proceed. Try decreasing the size of the source image.";
