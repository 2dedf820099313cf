#pragma once
// Text conversion used by the datastream objects: workstation code page to a
// host CCSID and back. The built-in converter serves CCSID 37 and 500 against
// Latin-1 and refuses other CCSIDs with DdmUnsupportedCcsid; a layer with a
// conversion service of its own hands it to the decoders in their context.
#include <string>
#include <string_view>

#include "ddm/codec/ds_types.h"

namespace hlx::ddm {

class DsTextConverter {
public:
    virtual ~DsTextConverter() = default;
    // Text of the workstation code page converted to `ccsid`, same length.
    virtual std::string toHost(std::string_view text, U2 ccsid) const = 0;
    // Text in `ccsid` converted to the workstation code page.
    virtual std::string toWorkstation(std::string_view text, U2 ccsid) const = 0;
};

// The built-in converter (tables only, no state).
const DsTextConverter& builtinTextConverter();

// The fixed datastream CCSID of DDM conversations.
inline constexpr U2 kDatastreamCcsid = 500;

}  // namespace hlx::ddm
