// The host messages of the database's record operations and opens. Their
// replacement values: &1 file, &2 library, &3 member (CPF4156: the record
// format asked for), &4 relative record number, &5 the job holding a lock.
#include "message_catalog.h"

namespace halixsim::db {

// Values are matched by position, so a caller must fill the places a text skips: CPF5027 shows &4,
// &3, &1 and &5, yet the library still has to stand second for the job to be &5. Three entries
// depart from the file, library, member order: CPF8350 takes no values, CPF9810 has the library as
// &1, and CPF9802 names an object and its library. Renumbering a text therefore means changing
// each caller that builds its list. CPF5001, CPF5006 and CPF5025, which report that no record was
// found, are the entries with severity 0.
const RegisterMessages kDatabaseMessages{{
    {"CPF4102", "15", 40, "QCPFMSG", "QSYS", "File &1 in library &2 with member &3 not found."},
    {"CPF4156", "15", 40, "QCPFMSG", "QSYS", "Record format &3 not found in file &1 in library &2."},
    {"CPF5001", "02", 0, "QCPFMSG", "QSYS", "End of file detected for file &1 in library &2."},
    {"CPF5006", "02", 0, "QCPFMSG", "QSYS", "Record not found for member &3 of file &1 in library &2."},
    {"CPF5009", "15", 30, "QCPFMSG", "QSYS", "Record &4 already exists in member &3 of file &1 in library &2."},
    {"CPF5013", "15", 30, "QCPFMSG", "QSYS", "Update or delete without a prior read for update in member &3 of file &1."},
    {"CPF5025", "02", 0, "QCPFMSG", "QSYS", "No record with an equal key left in member &3 of file &1 in library &2."},
    {"CPF5026", "15", 30, "QCPFMSG", "QSYS", "Duplicate key not allowed for member &3 of file &1 in library &2."},
    {"CPF5027", "15", 30, "QCPFMSG", "QSYS", "Record &4 in member &3 of file &1 in use by job &5."},
    {"CPF5030", "15", 30, "QCPFMSG", "QSYS",
     "Change to member &3 of file &1 refused: the job's unit of work holds uncommitted changes."},
    {"CPF5032", "15", 30, "QCPFMSG", "QSYS", "Record &4 in member &3 of file &1 already allocated to this job."},
    {"CPF5035", "15", 30, "QCPFMSG", "QSYS", "Data mapping error on member &3 of file &1 in library &2."},
    {"CPF5149", "15", 30, "QCPFMSG", "QSYS", "Operation not allowed by the open of member &3 of file &1."},
    {"CPF8350", "15", 40, "QCPFMSG", "QSYS", "Commitment definition not found."},
    {"CPF9802", "15", 40, "QCPFMSG", "QSYS", "Not authorized to object &1 in &2."},
    {"CPF9810", "15", 40, "QCPFMSG", "QSYS", "Library &1 not found."},
    {"CPF9812", "15", 40, "QCPFMSG", "QSYS", "File &1 in library &2 not found."},
}};

}  // namespace halixsim::db
