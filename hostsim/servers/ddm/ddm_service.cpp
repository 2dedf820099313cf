/*
 * Runs a conversation as a loop over one DdmSession: read a chain, have the session answer it,
 * send the reply. The session lives as long as the loop, so sign-on and open work carry over from
 * chain to chain.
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
        // Requests already read from a chain that ended midway are not carried out.
        if (chain.status == RequestChain::Status::kEnded) {
            logLine("ddm " + who + ": conversation ends: " + chain.ended);
            return;
        }
        // Tested after the read: with a limit of 2, the third chain is read but gets no answer.
        if (host.settings.dropAfterMessages > 0 && answered >= host.settings.dropAfterMessages) {
            logLine("ddm " + who + ": dropping the conversation after " + std::to_string(answered) + " replies, as asked");
            return;
        }
        Bytes reply = session.answer(chain);
        ++answered;
        if (!reply.empty() && !send(reply)) {
            logLine("ddm " + who + ": the reply could not be sent; conversation ends");
            return;
        }
        // Comes after the send so that the client still receives the fault reply.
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
