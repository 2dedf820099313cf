/*
 * Links the DSSs of one request by setting format bits on the predecessor whenever another is
 * appended.
 */
#include "ddm/stream/ddm_chain.h"

#include "base/error_log.h"

namespace hlx::ddm {

void DdmChain::add(std::unique_ptr<DdmDss> dss) {
    if (!dss) return;
    if (count() > 0) {
        // The bits describe what follows, so they go on the earlier DSS: a request's 0x01 becomes
        // 0x41, or 0x51 with an equal correlation.
        DdmDss* last = this->dss(count() - 1);
        last->setChained();
        if (last->getCorrelation() == dss->getCorrelation()) last->setSameCorrelator();
    }
    addChild(std::move(dss));
}

void DdmChain::decompose(const unsigned char*, U4, U4&, DecodeContext&) {
    diag::errorLog().writeLine("Cannot decompose a DdmChain object; they can only be sent.");
}

}  // namespace hlx::ddm
