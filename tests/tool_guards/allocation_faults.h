#pragma once
// A fault seam for allocations: the program that links allocation_faults.cpp
// replaces the global operator new (every library of the process allocates
// through it), and an armed fault makes the next allocation throw.
namespace hlx::test {

enum class AllocationFault {
    kNone,
    kNoMemory,        // std::bad_alloc
    kOtherException,  // std::runtime_error
};

// The next allocation (of any thread) throws `fault`; kNone disarms.
void armAllocationFault(AllocationFault fault);

}  // namespace hlx::test
