#pragma once
// Request builders of the DDM session, unit of work and remote command. Each
// creates one request DSS with a new correlation identifier, the command and
// its parameters, and appends the DSS to `chain` (which sets the chaining
// bits).
#include <string_view>

#include "ddm/stream/ddm_chain.h"

namespace hlx::ddm {

inline constexpr U2 kSecmecPassword = 3;
inline constexpr U2 kSecmecSubstitute = 6;
inline constexpr U4 kSeedLength = 8;

// EXCSAT: EXTNAM "QUIL Client" and SRVRLSLV "Version 2.00", both converted to
// `datastreamCcsid`; over TCP/IP also MGRLVLLS with SECMGR level 5.
void buildExchangeServerAttributes(DdmChain& chain, U2 datastreamCcsid, bool overTcpIp);

// ACCSEC: SECMEC 6 and SECTKN with the 8-byte client seed when a password
// substitute is used, else SECMEC 3 alone.
// REQUIRES: clientSeed holds 8 bytes when substitute is set.
void buildAccessSecurity(DdmChain& chain, const unsigned char* clientSeed, bool substitute);

// SECCHK: SECMEC, PASSWORD, USRID in that order. With a substitute the
// password is its 8 bytes as they are; otherwise the password text converted
// to `hostCcsid`. The user ID is converted to `hostCcsid`.
void buildSecurityCheck(DdmChain& chain, std::string_view userId, std::string_view passwordOrSubstitute,
                        bool substitute, U2 hostCcsid);

void buildCommit(DdmChain& chain);
void buildRollback(DdmChain& chain);
void buildStartCommitmentControl(DdmChain& chain, U2 lockLevel);
// The command text is sent as given (the caller converts it).
void buildSubmitRemoteCommand(DdmChain& chain, std::string_view commandText);

}  // namespace hlx::ddm
