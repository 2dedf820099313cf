#pragma once
// DdmParameter: a DdmScalar class with a fixed code point and value item kind.
// The value is given to the constructor; the parameter owns it.
#include <type_traits>
#include <utility>

#include "ddm/objects/ddm_scalar.h"

namespace hlx::ddm {

template <U2 CodePoint, class ValueItem>
class DdmParameter : public DdmScalar {
public:
    static constexpr U2 kCodePoint = CodePoint;
    using Value = ValueItem;

    // An empty parameter to receive into.
    DdmParameter() : DdmScalar(CodePoint, std::make_unique<ValueItem>()) {}
    // A parameter with the value built from `args`.
    template <class First, class... Rest>
        requires(!std::is_same_v<std::remove_cvref_t<First>, DdmParameter>)
    explicit DdmParameter(First&& first, Rest&&... rest)
        : DdmScalar(CodePoint, std::make_unique<ValueItem>(std::forward<First>(first), std::forward<Rest>(rest)...)) {}

    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmParameter>(*this); }
    ValueItem& item() const { return static_cast<ValueItem&>(*value()); }
};

}  // namespace hlx::ddm
