#pragma once
// Text conversion used by the datastream objects: workstation code page to a
// host CCSID and back. The built-in converter serves CCSID 37 and 500 against
// Latin-1 and refuses other CCSIDs with DdmUnsupportedCcsid. A layer with a
// conversion service of its own installs it (installTextConverter); from then
// on textConverter() - what the request builders compose with and what a
// decode context without a converter of its own decodes with - is that
// service, and the built-in one serves only a process that never installed
// one.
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

// The process's converter: the installed one, else the built-in one.
const DsTextConverter& textConverter();
// Installs `converter` (borrowed; it must live until it is replaced or the
// process ends); null returns to the built-in one.
void installTextConverter(const DsTextConverter* converter);

// The fixed datastream CCSID of DDM conversations.
inline constexpr U2 kDatastreamCcsid = 500;

}  // namespace hlx::ddm
