#pragma once
// The correlation counter of the request DSSs a conversation sends: it starts
// at 0, and each step takes it to 1, 2, ..., 32766, then 0 again. It belongs
// to whoever numbers the requests (the DDM conversation); the DSSs and chains
// built for it draw from it.
#include "ddm/codec/ds_types.h"

namespace hlx::ddm {

class DssCorrelation {
public:
    static constexpr U2 kMaxCorrelation = 32766;

    // The value the last step gave (0 before the first).
    U2 current() const { return current_; }
    // Steps the counter and returns its new value.
    U2 step() {
        current_ = current_ >= kMaxCorrelation ? 0 : static_cast<U2>(current_ + 1);
        return current_;
    }

private:
    U2 current_ = 0;
};

}  // namespace hlx::ddm
