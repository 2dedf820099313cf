/*
 * Builds the requests that open a host server job and interprets the replies, leaving the sending
 * to the caller. The caller makes a client seed, sends seedsRequest and passes the answer to
 * readSeedsReply; the password level and server seed found there then go into startServerRequest.
 * The same client seed has to serve both requests, because the substitute is computed over it.
 * startServerResult finally reduces the two reply codes to the few outcomes a caller acts on.
 */
#include "hostconn/start_server.h"

#include <openssl/rand.h>

#include <ctime>

#include "hostconn/host_servers.h"
#include "base/trace.h"
#include "hostconn/sha_password_substitute.h"

namespace hlx::hostconn {

namespace {

constexpr std::uint8_t kSendReply = 1;
// Header byte 4 of an exchange of seeds: the client computes the SHA-1 (0x01)
// and the SHA-512 (0x02) substitutes.
constexpr std::uint8_t kClientComputesEverySubstitute = 0x03;
constexpr std::uint16_t kStartServerTemplate = 0x0020;
constexpr std::uint16_t kSeedsTemplate = 8;
constexpr std::uint8_t kHighestSeedByte = 0xDF;

}  // namespace

DesBlock newClientSeed() {
    DesBlock seed{};
    if (RAND_bytes(seed.data(), static_cast<int>(seed.size())) != 1) {
        // Without the random generator: the time, as the seed was made before.
        std::uint32_t now = static_cast<std::uint32_t>(std::time(nullptr));
        for (std::size_t i = 4; i < 8; ++i, now >>= 8) seed[i] = static_cast<std::uint8_t>(now);
    }
    // Testing the first byte is enough, since 0xDF followed by any seven bytes is still within the
    // limit. A first byte of 0xE5 becomes 0x65.
    if (seed[0] > kHighestSeedByte) seed[0] &= 0x7F;
    if (seed == DesBlock{}) seed[7] = 1;
    traceSecret(seed.data(), seed.size());
    return seed;
}

HostServerRequest seedsRequest(std::uint16_t serverId, const DesBlock& clientSeed) {
    HostServerRequest request(serverId, kExchangeSeeds, kSeedsTemplate);
    request.clientAttributes(kClientComputesEverySubstitute).bytes(clientSeed.data(), clientSeed.size());
    return request;
}

SeedsReply readSeedsReply(const HostServerReply& reply) {
    SeedsReply seeds;
    seeds.returnCode = reply.u32(20);
    seeds.passwordLevel = reply.serverAttributes();
    // With any other code serverSeed stays all zeros, so the caller has to check returnCode before
    // it computes a substitute.
    if (seeds.returnCode == 0) {
        const std::string server = reply.bytes(24, 8);
        std::copy(server.begin(), server.end(), seeds.serverSeed.begin());
    }
    return seeds;
}

std::string levelSubstitute(const WireCredentials& credentials, const SeedPair& seeds, int passwordLevel) {
    // The DES branch reads userId and password, the SHA branch userText and passwordText, so the
    // credentials must carry both forms as long as the level is unknown.
    if (isDesLevel(passwordLevel)) {
        DesBlock des = passwordSubstitute(credentials.userId, credentials.password, seeds);
        std::string substitute(reinterpret_cast<const char*>(des.data()), des.size());
        wipe(des);
        return substitute;
    }
    std::string token = shaToken(passwordLevel, credentials.userText, credentials.passwordText);
    std::string substitute = shaSubstitute(passwordLevel, token, 1, seeds, credentials.userText);
    wipe(token);
    return substitute;
}

HostServerRequest startServerRequest(std::uint16_t serverId, const WireCredentials& credentials,
                                     const SeedPair& seeds, int passwordLevel) {
    HostServerRequest request(serverId, kStartServer, kStartServerTemplate);
    std::string substitute = levelSubstitute(credentials, seeds, passwordLevel);
    traceSecret(substitute.data(), substitute.size());
    traceSecret(credentials.password.data(), credentials.password.size());
    // The type byte and the substitute are derived from the same level and must agree: level 3
    // gives type 3 and a 20-byte substitute.
    request.u8(substituteTypeForLevel(passwordLevel)).u8(kSendReply);
    request.parameter(kUserIdParameter, credentials.userId);
    request.parameter(kSubstituteParameter, substitute);
    wipe(substitute);
    return request;
}

StartServerResult startServerResult(std::uint16_t primary, std::uint16_t secondary) {
    if (primary == 0) return kServerStarted;
    // Has to precede the general test for 3: codes 3 and 13 mean expired, 3 with another secondary
    // code means rejected, and 4 with 13 falls through to not started.
    if (primary == 3 && secondary == 13) return kPasswordExpired;
    if (primary == 2 || primary == 3) return kCredentialsRejected;
    return kServerNotStarted;
}

StartServerResult StartServerReply::result() const { return startServerResult(primary, secondary); }

StartServerReply readStartServerReply(const HostServerReply& reply) { return {reply.u16(20), reply.u16(22)}; }

}  // namespace hlx::hostconn
