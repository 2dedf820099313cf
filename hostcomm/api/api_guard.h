#pragma once
// The one frame every exported function runs in: it calls the body, catches
// everything, logs what the function's policy says and maps the exception to the
// function's return code. Nothing throws across the C API.
#include <string>
#include <vector>
#include <typeinfo>
#include <utility>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "transport/transport_code.h"

namespace hlx::api {

using hlx::kCommunicationFailure;
using hlx::transportCode;
// The code of any other failure, unless a family names its own.
inline constexpr int kOtherFailure = 3;
// Return code of a WvccCommException identifier: the identifiers of
// conversation failures (5, 22, 171, 174, 176, 177, 188, 500, 501, 502)
// become kCommunicationFailure, every other identifier passes through.
int commExceptionCode(int errorId);

// One catch clause: exceptions of class E (or derived) return `code`, or the
// mapped identifier when mapId is set.
struct CatchRule {
    bool (*matches)(const WvccException&);
    int code;
    bool mapCommId;
};

template <typename E>
CatchRule catches(int code) {
    return {[](const WvccException& e) { return dynamic_cast<const E*>(&e) != nullptr; }, code, false};
}

// WvccCommException: its identifier through commExceptionCode.
CatchRule catchesCommException();

// The catch clauses of one exported function; keep one static const policy
// per return-code table.
struct GuardPolicy {
    std::vector<CatchRule> rules;
    int otherException = kOtherFailure;    // after logging the exception's class and locations
    int unknownException = kOtherFailure;  // after logging message 185 with the signature
};

// Maps a caught exception to a return code, logging it as the policy says.
int codeForException(const WvccException& e, const GuardPolicy& policy);

// Runs body() (returning int) under the policy.
template <typename Body>
int guardedCall(const char* signature, const GuardPolicy& policy, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const WvccException& e) {
        try {
            return codeForException(e, policy);
        } catch (...) {
            return policy.otherException;
        }
    } catch (...) {
        try {
            diag::errorLog().logUnexpectedException(signature);
        } catch (...) {
        }
        return policy.unknownException;
    }
}

// Runs body() returning a value; any exception is logged and `fallback`
// returned.
template <typename T, typename Body>
T guardedValue(const char* signature, T fallback, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const WvccException& e) {
        try {
            diag::errorLog().logException(e);
        } catch (...) {
        }
    } catch (...) {
        try {
            diag::errorLog().logUnexpectedException(signature);
        } catch (...) {
        }
    }
    try {
        return fallback;
    } catch (...) {
        return T{};
    }
}

}  // namespace hlx::api
