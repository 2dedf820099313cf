#pragma once
// Text conversion used by the datastream objects: workstation code page to a
// host CCSID and back. The library's conversion service installs itself here;
// until one is installed a built-in converter serves CCSID 37 and 500 against
// Latin-1 and refuses other CCSIDs with DdmUnsupportedCcsid.
#include <string>
#include <string_view>

#include "ddm/ds_types.h"

namespace hlx::ddm {

class DsTextConverter {
public:
    virtual ~DsTextConverter() = default;
    // Text of the workstation code page converted to `ccsid`, same length.
    virtual std::string toHost(std::string_view text, U2 ccsid) = 0;
    // Text in `ccsid` converted to the workstation code page.
    virtual std::string toWorkstation(std::string_view text, U2 ccsid) = 0;
};

// The installed converter, else the built-in one.
DsTextConverter& textConverter();

// Installs `converter` (borrowed; it must outlive its use); null restores the
// built-in converter.
void installTextConverter(DsTextConverter* converter);

// The fixed datastream CCSID of DDM conversations.
inline constexpr U2 kDatastreamCcsid = 500;

// The datastream CCSID of the conversation whose reply is being decomposed:
// that of an installed source, else of the conversation on top of the active
// conversation stack; when either reports 0 (or no conversation is active)
// the DDM datastream CCSID 500 is used.
using DatastreamCcsidSource = U2 (*)();
void installDatastreamCcsidSource(DatastreamCcsidSource source);
U2 activeDatastreamCcsid();

}  // namespace hlx::ddm
