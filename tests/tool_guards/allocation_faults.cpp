// The replaced allocation functions, in a file of their own: allocations
// and releases meet here through malloc and free alone.
#include "allocation_faults.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace hlx::test {
namespace {
std::atomic<AllocationFault> armed{AllocationFault::kNone};
}  // namespace

void armAllocationFault(AllocationFault fault) { armed = fault; }

}  // namespace hlx::test

void* operator new(std::size_t size) {
    using hlx::test::AllocationFault;
    switch (hlx::test::armed.exchange(AllocationFault::kNone)) {
        case AllocationFault::kNoMemory: throw std::bad_alloc();
        case AllocationFault::kOtherException: throw std::runtime_error("injected");
        case AllocationFault::kNone: break;
    }
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
