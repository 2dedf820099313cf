#include "ddm/objects/ddm_declared_name.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace hlx::ddm {

namespace {
constexpr std::uint64_t kCounterValues = 100000;  // 0 to 99999
std::atomic<std::uint64_t> declaredNameCounter{0};
}  // namespace

DdmDeclaredName nextDeclaredName() {
    const std::uint64_t taken = declaredNameCounter.fetch_add(1, std::memory_order_relaxed);
    return DdmDeclaredName("VIZ" + std::to_string(taken % kCounterValues));
}

}  // namespace hlx::ddm
