#pragma once
// The received DSSs of one reply, in the order they arrived.
#include <memory>
#include <vector>

#include "ddm/stream/ddm_dss.h"

namespace hlx::ddm {

class DdmReplyList {
public:
    void add(std::unique_ptr<DdmDss> dss) { list_.push_back(std::move(dss)); }
    std::size_t count() const { return list_.size(); }
    DdmDss& dss(std::size_t index) const { return *list_[index]; }
    DdmDss* last() const { return list_.empty() ? nullptr : list_.back().get(); }

    // findCodePoint on each DSS in turn; the first hit wins (null when none).
    DsItem* findCodePoint(U2 codePoint) const;

    // The reply error test: true when a reply DSS (type 2) holds a child whose
    // SVRCOD is 8 or more. Children without SVRCOD count as 0.
    bool hasError() const;

private:
    std::vector<std::unique_ptr<DdmDss>> list_;
};

}  // namespace hlx::ddm
