// The descriptions of the host messages the built-in programs and commands
// send, and those the program registry sends for an unknown program or command.
#include "message_catalog.h"

namespace halixsim {

// Supplies the texts that handlers ask for by message ID, each with its type, severity, message
// file and library. The type is 01 for completion, 02 for diagnostic and 15 for escape messages.
// Markers are filled by number from the caller's value list, not by their place in the text:
// CPF2111 with HLXDEMO reads "Library HLXDEMO already exists.", while MCH3401 shows its second
// value first. Changing a marker therefore means checking the callers that pass the values; CHKOBJ
// passes three to CPF9801, whose text uses two.
const RegisterMessages kBuiltinMessages{{
    {"CPC2102", "01", 0, "QCPFMSG", "QSYS", "Library &1 created."},
    {"CPC2194", "01", 0, "QCPFMSG", "QSYS", "Library &1 deleted."},
    {"CPC2196", "01", 0, "QCPFMSG", "QSYS", "Library &1 added to library list."},
    {"CPC2197", "01", 0, "QCPFMSG", "QSYS", "Library &1 removed from library list."},
    {"CPD0030", "02", 30, "QCPFMSG", "QSYS", "Command &1 in library &2 not found."},
    {"CPF0001", "15", 30, "QCPFMSG", "QSYS", "Error found on &1 command."},
    {"CPF0006", "15", 30, "QCPFMSG", "QSYS", "Errors occurred in command."},
    {"CPF1070", "15", 40, "QCPFMSG", "QSYS", "Job &1 not found."},
    {"CPF2103", "15", 40, "QCPFMSG", "QSYS", "Library &1 already exists in library list."},
    {"CPF2104", "15", 40, "QCPFMSG", "QSYS", "Library &1 not removed from the library list."},
    {"CPF2110", "15", 40, "QCPFMSG", "QSYS", "Library &1 not found."},
    {"CPF2111", "15", 40, "QCPFMSG", "QSYS", "Library &1 already exists."},
    {"MCH0802", "15", 40, "QCPFMSG", "QSYS", "Total parameters passed does not match number required."},
    {"CPF9801", "15", 40, "QCPFMSG", "QSYS", "Object &1 in library &2 not found."},
    {"CPF9811", "15", 40, "QCPFMSG", "QSYS", "Program &1 in library &2 not found."},
    {"CPF9897", "02", 40, "QCPFMSG", "QSYS", "&1"},
    {"CPF9898", "15", 40, "QCPFMSG", "QSYS", "&1"},
    {"CPF9999", "15", 40, "QCPFMSG", "QSYS", "Function check. Unmonitored error in program &1 in library &2."},
    {"MCH3401", "15", 40, "QCPFMSG", "QSYS", "Cannot resolve to object &2. Type and Subtype X'&1' Authority X'&3'."},
}};

}  // namespace halixsim
