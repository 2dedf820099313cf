/*
 * Collects the message descriptions that static objects register and derives two views from them:
 * one merged catalog and a list of identifiers whose registrations disagree. Both views are built
 * afresh from the same list on each call.
 */
#include "message_catalog.h"

#include <algorithm>
#include <map>

namespace halixsim {

namespace {

// Constructed on first use, so a static object in another file can append whatever the order of
// static initialization.
std::vector<MessageDescription>& registrations() {
    static std::vector<MessageDescription> all;
    return all;
}

}  // namespace

RegisterMessages::RegisterMessages(std::vector<MessageDescription> messages) {
    auto& all = registrations();
    all.insert(all.end(), messages.begin(), messages.end());
}

std::vector<MessageDescription> registeredMessages() {
    std::map<std::string, MessageDescription> byId;
    // emplace leaves an existing key alone, so the first registration stays.
    for (const auto& m : registrations()) byId.emplace(m.id, m);
    std::vector<MessageDescription> messages;
    for (auto& [id, m] : byId) messages.push_back(std::move(m));
    return messages;
}

std::vector<std::string> conflictingMessages() {
    std::map<std::string, const MessageDescription*> first;
    std::vector<std::string> conflicts;
    for (const auto& m : registrations()) {
        auto [it, inserted] = first.emplace(m.id, &m);
        // Each later registration is compared with the first one; identical repeats are no
        // conflict.
        if (!inserted && !(*it->second == m) &&
            std::find(conflicts.begin(), conflicts.end(), m.id) == conflicts.end())
            conflicts.push_back(m.id);
    }
    return conflicts;
}

}  // namespace halixsim
