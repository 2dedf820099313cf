#pragma once
// Request builders of the DDM session, unit of work and remote command. Each
// creates one request DSS with a new correlation identifier, the command and
// its parameters, and appends the DSS to `chain` (which sets the chaining
// bits).
#include <string_view>

#include "ddm/stream/ddm_chain.h"

namespace hlx::ddm {

// Security mechanisms: the clear password, the DES password substitute
// (password levels 0-1), the SHA substitute (levels 2 and up).
inline constexpr U2 kSecmecPassword = 3;
inline constexpr U2 kSecmecSubstitute = 6;
inline constexpr U2 kSecmecShaSubstitute = 8;
inline constexpr U4 kSeedLength = 8;

// Security manager levels: 5 serves the clear password and the DES
// substitute; the SHA substitute needs 9.
inline constexpr U2 kSecmgrLevel = 5;
inline constexpr U2 kShaSecmgrLevel = 9;

// True for the mechanisms that send a password substitute (6 and 8).
inline bool isSubstituteMechanism(U2 mechanism) { return mechanism != kSecmecPassword; }
// The security manager level a session that signs on with `mechanism` announces.
inline U2 securityManagerLevelFor(U2 mechanism) {
    return mechanism == kSecmecShaSubstitute ? kShaSecmgrLevel : kSecmgrLevel;
}

// EXCSAT: EXTNAM "QUIL Client" and SRVRLSLV "Version 2.00", both converted to
// `datastreamCcsid`; over TCP/IP also MGRLVLLS with SECMGR at
// `securityManagerLevel`.
void buildExchangeServerAttributes(DdmChain& chain, U2 datastreamCcsid, bool overTcpIp,
                                   U2 securityManagerLevel = kSecmgrLevel);

// ACCSEC: SECMEC, and with a substitute mechanism SECTKN with the 8-byte
// client seed (SECMEC 3 goes alone).
// REQUIRES: clientSeed holds 8 bytes for a substitute mechanism.
void buildAccessSecurity(DdmChain& chain, const unsigned char* clientSeed, U2 mechanism);

// SECCHK: SECMEC, PASSWORD, USRID in that order. With a substitute
// mechanism the password is the substitute's bytes as they are (8 with
// SECMEC 6; 20 or 64 with SECMEC 8); otherwise the password text converted
// to `hostCcsid`. The user ID is converted to `hostCcsid`.
void buildSecurityCheck(DdmChain& chain, std::string_view userId, std::string_view passwordOrSubstitute,
                        U2 mechanism, U2 hostCcsid);

void buildCommit(DdmChain& chain);
void buildRollback(DdmChain& chain);
void buildStartCommitmentControl(DdmChain& chain, U2 lockLevel);
// The command text is sent as given (the caller converts it).
void buildSubmitRemoteCommand(DdmChain& chain, std::string_view commandText);

}  // namespace hlx::ddm
