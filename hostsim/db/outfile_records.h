#pragma once
// The outfiles of DSPFFD and DSPFD TYPE(*ACCPTH) as the host lays them out:
// record format QWHDRFFD (591 bytes), one record per field of the file's
// record format, and QWHFDACP (119 bytes), access-path records: one per key
// field in key order, or a single one (no key fields, APKEYF *NONE) for an
// arrival-sequence file. Every numeric field holds a valid zoned or packed
// value; texts are in the job's CCSID.
#include <optional>
#include <string>
#include <vector>

#include "byte_codec.h"
#include "file_details.h"
#include "host_time.h"
#include "record_format.h"

namespace halixsim::db {

inline constexpr const char* kFieldDescriptionFormat = "QWHDRFFD";
inline constexpr const char* kAccessPathFormat = "QWHFDACP";

// The outfile `library`/`name` with the record format `formatName` (one of
// the two above), its texts in `ccsid`; no id yet.
// REQUIRES: formatName is kFieldDescriptionFormat or kAccessPathFormat.
FileDescription outfileDescription(const std::string& formatName, const std::string& library, const std::string& name,
                                   std::uint16_t ccsid);

// The file an outfile describes, as the job sees it.
struct OutfileSubject {
    const FileDescription& file;  // its library as the job names it
    const FileDetails& details;
    std::optional<HostDateTime> created;
    HostDateTime retrieved;       // when the command ran
};

// The records for the outfile (the description outfileDescription gives).
std::vector<Bytes> fieldDescriptionRecords(const FileDescription& outfile, const OutfileSubject& subject);
std::vector<Bytes> accessPathRecords(const FileDescription& outfile, const OutfileSubject& subject);

}  // namespace halixsim::db
