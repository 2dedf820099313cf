#pragma once
// The process-wide binding to the two conversation libraries: the TCP
// library HLX4TCP9 and the APPC (CPI-C) library, FVDCVCCP when the SNA node
// software (NODEOP32) is installed, else FVDCVCC9. Each is loaded on first
// use - by whichever thread comes first, the others wait for it - bound by
// entry name, and never released. A thread that got a library's entries
// (tcpLibrary(), appcLibrary()) reads them afterwards without a lock.
#include <atomic>
#include <cstdint>
#include <string>

namespace hlx::platform {
class DynamicLibrary;
}

namespace hlx {

// Entry points of the TCP library, in table order.
struct TcpEntries {
    std::int32_t (*initConv)(const char* hostName, std::int32_t* conversationSocket, std::uint16_t port);
    std::int32_t (*readConv)(std::int32_t conversationSocket, unsigned char* buffer, std::uint32_t maxLength,
                             std::uint32_t* received);
    std::int32_t (*writeConv)(std::int32_t conversationSocket, const unsigned char* buffer, std::uint32_t length);
    std::int32_t (*termConv)(std::int32_t* conversationSocket, std::int32_t* listeningSocket);
    std::int32_t (*closeSocket)(std::int32_t* conversationSocket, std::int32_t* listeningSocket);
    unsigned char* (*getBuffer)(std::uint32_t size);
    std::int32_t (*freeBuffer)(unsigned char* buffer);
    std::int32_t (*acceptConv)(std::int32_t* listeningSocket, std::int32_t* conversationSocket);
    std::int32_t (*readyToAcceptConv)(const char* address, std::int32_t* listeningSocket, const char* port);
};

// Entry points of the APPC library, in table order.
struct AppcEntries {
    std::int32_t (*initConv)(const char* programName, const char* remoteLocation, const char* thirdName,
                             const char* modeName, std::int32_t option1, std::int32_t option2,
                             std::int32_t option3, const char* userId, const char* password,
                             std::int32_t* conversationId);
    std::int32_t (*readConv)(std::int32_t conversationId, unsigned char* buffer, std::uint32_t maxLength,
                             std::int32_t fillMode, std::uint32_t* received, std::int32_t* dataReceived,
                             std::int32_t* statusReceived);
    std::int32_t (*writeConv)(std::int32_t conversationId, const unsigned char* buffer, std::uint32_t length);
    std::int32_t (*termConv)(std::int32_t conversationId);
    unsigned char* (*getBuffer)(std::uint32_t size);
    std::int32_t (*freeBuffer)(unsigned char* buffer);
    std::int32_t (*setMaxWaitTime)(std::int32_t conversationId, std::int32_t milliseconds);
    std::int32_t (*getSenseData)(std::int32_t conversationId, std::uint32_t* senseData);
    std::int32_t (*setServiceSideInfo)(const char* programName, const char* codeText);
    std::int32_t (*startAppc)();
};

// The names the binding loads. Tests point them elsewhere to reach the
// branches of a workstation without the node software or the libraries.
struct TransportLibraryNames {
    std::string tcp = "HLX4TCP9.DLL";
    std::string appcWithNode = "FVDCVCCP.DLL";
    std::string appcWithoutNode = "FVDCVCC9.DLL";
    std::string nodeOperations = "NODEOP32.DLL";
};

struct TransportBinding {
    std::atomic<bool> tcpLoaded{false};   // set once the entries are bound
    std::atomic<bool> appcLoaded{false};
    bool perlisNodePresent = false;
    platform::DynamicLibrary* tcpModule = nullptr;   // kept to process end
    platform::DynamicLibrary* appcModule = nullptr;
    TcpEntries tcp{};
    AppcEntries appc{};
    TransportLibraryNames names;
    int tcpLoads = 0;   // successful loads; at most one per process
    int appcLoads = 0;
};

// The process's binding state.
TransportBinding& transportBinding();

// Load the library of a transport when it is not loaded yet. A library that
// cannot be loaded, or lacks an entry point, logs message 188 with its file
// name and raises WvccCommException 188.
const TcpEntries& tcpLibrary();
const AppcEntries& appcLibrary();

}  // namespace hlx
