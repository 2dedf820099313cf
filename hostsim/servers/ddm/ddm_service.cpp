/*
 * Runs one DDM conversation as a strict loop: read a chain, let the session answer it, send the
 * reply. The session lives as long as the loop, so sign-on, open files and uncommitted work carry
 * over from chain to chain and end with it. Two test settings can cut the conversation before a
 * chain is run or before its reply is sent.
 */
#include "ddm_service.h"

#include "sim_log.h"

namespace halixsim::ddm {

void serveDdmConversation(DdmHost& host, ByteSource& source, const std::function<bool(const Bytes&)>& send,
                          const std::string& who, std::optional<UserProfile> signedOn) {
    DdmSession session(host, who, std::move(signedOn));
    int answered = 0;
    while (true) {
        RequestChain chain = readRequestChain(source);
        if (chain.status == RequestChain::Status::kEnded) {
            logLine("ddm " + who + ": conversation ends: " + chain.ended);
            return;
        }
        // Tested after the next chain has arrived: with a limit of 2, the third chain is read but
        // not run.
        if (host.settings.dropAfterMessages > 0 && answered >= host.settings.dropAfterMessages) {
            logLine("ddm " + who + ": dropping the conversation after " + std::to_string(answered) + " replies, as asked");
            return;
        }
        // Refers to the session's own buffer, which the next answer() overwrites.
        const Bytes& reply = session.answer(chain);
        ++answered;
        // A host that did the work and went away before its reply left (a
        // commit whose outcome the client cannot know), as a test asks for it.
        if (host.settings.dropReplyOf != 0) {
            for (const auto& request : chain.requests) {
                if (request.command.codePoint != host.settings.dropReplyOf) continue;
                logLine("ddm " + who + ": the request was run; dropping the conversation before its reply, as asked");
                return;
            }
        }
        if (!reply.empty() && !send(reply)) {
            logLine("ddm " + who + ": the reply could not be sent; conversation ends");
            return;
        }
        // Left until after the send, so that the client still receives the reply naming the fault.
        if (chain.status == RequestChain::Status::kBroken) return;
    }
}

void DdmService::serve(Connection& connection) {
    ConnectionSource source(connection);
    std::string who = connection.peerAddress();
    serveDdmConversation(host_, source, [&connection](const Bytes& reply) { return connection.writeAll(reply); }, who,
                         std::nullopt);
}

}  // namespace halixsim::ddm
