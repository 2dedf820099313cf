/*
 * Builds the record-level file requests and appends each to the caller's chain as one DSS. A
 * command starts in fileCommand, which puts the file name first, then receives its parameters and
 * ends in appendRequest, which wraps it. Blocked records bypass that path and travel as an object
 * DSS, so they must be built right after the request they belong to. The checks of command code
 * and block length run before a DSS is created, so a refused call changes neither the chain nor
 * the correlation counter.
 */
#include "ddm/stream/ddm_file_requests.h"

#include <initializer_list>
#include <string>

#include "base/exceptions.h"
#include "ddm/objects/ddm_commands.h"

namespace hlx::ddm {

namespace {
constexpr unsigned char kForceEndOfDataOptions[kOptionByteCount] = {0x02, 0x00, 0x00, 0x0A};

// The invalid-parameter exception for a command code a builder does not take.
void requireCommand(U2 command, std::initializer_list<U2> accepted) {
    for (U2 c : accepted) {
        if (c == command) return;
    }
    HLX_RAISE(WvccException("Ox" + std::to_string(command), 0));
}

std::unique_ptr<DdmCompound> fileCommand(U2 command, const DdmDeclaredName& name) {
    auto compound = std::make_unique<DdmCompound>(command);
    compound->add(name.clone());
    return compound;
}

void appendRequest(DdmChain& chain, std::unique_ptr<DdmCompound> command) {
    // Passing false steps the counter, so after a DSS numbered 5 this one gets 6 and the earlier
    // one is marked as chained only.
    auto dss = std::make_unique<DdmDss>(chain.correlation(), false);
    dss->add(std::move(command));
    chain.add(std::move(dss));
}

// The count is fixed at four and not checked against the caller's array, which must hold at least
// that many bytes.
std::unique_ptr<DdmOptionBytes> optionBytes(const unsigned char* options) {
    return std::make_unique<DdmOptionBytes>(options, kOptionByteCount);
}
}  // namespace

void buildOpen(DdmChain& chain, const DdmDeclaredName& name, const unsigned char* ufcb, U4 callerLength,
               U4 hostOffset) {
    // Keeps the unsigned subtraction below from wrapping, as 20 - 32 would. Equal values pass and
    // give a host part of 0 bytes.
    if (callerLength < hostOffset) {
        HLX_RAISE(WvccException("The file control block of " + std::to_string(callerLength) +
                                    " bytes is shorter than its " + std::to_string(hostOffset) + "-byte header",
                                0));
    }
    auto command = fileCommand(cp::kOpen, name);
    command->add(std::make_unique<DdmHostFileControlBlock>(ufcb + hostOffset, callerLength - hostOffset));
    appendRequest(chain, std::move(command));
}

void buildClose(DdmChain& chain, const DdmDeclaredName& name, U1 closeOption) {
    auto command = fileCommand(cp::kClose, name);
    command->add(std::make_unique<DdmCloseOption>(closeOption));
    appendRequest(chain, std::move(command));
}

void buildReadOrPutDirect(DdmChain& chain, U2 command, const DdmDeclaredName& name, const unsigned char* options,
                          const void* data, U4 length) {
    // Put direct shares this builder with the reads because it takes the same parameters in the
    // same order.
    requireCommand(command, {cp::kRead, cp::kReadByRecordNumber, cp::kReadByKey, cp::kPutDirect});
    auto compound = fileCommand(command, name);
    // Null options get no default here, unlike in buildOptionOnly.
    compound->add(optionBytes(options));
    compound->add(std::make_unique<DdmCallerData>(data, length));
    appendRequest(chain, std::move(compound));
}

void buildPut(DdmChain& chain, U2 command, const DdmDeclaredName& name, const void* record, U4 length) {
    requireCommand(command, {cp::kPut});
    auto compound = fileCommand(command, name);
    compound->add(std::make_unique<DdmCallerData>(record, length));
    appendRequest(chain, std::move(compound));
}

void buildOptionOnly(DdmChain& chain, U2 command, const DdmDeclaredName& name, const unsigned char* options) {
    requireCommand(command, {cp::kForceEndOfData, cp::kReleaseRecord, cp::kUpdate});
    auto compound = fileCommand(command, name);
    // The null test alone picks the default, whatever the command, so a caller that needs other
    // option bytes must pass all four.
    compound->add(optionBytes(options != nullptr ? options : kForceEndOfDataOptions));
    appendRequest(chain, std::move(compound));
}

void buildDelete(DdmChain& chain, const DdmDeclaredName& name) { appendRequest(chain, fileCommand(cp::kDelete, name)); }

void buildBlockedRecords(DdmChain& chain, const void* records, U4 count) {
    // Passing true reuses the counter's current value. After a request numbered 7 this DSS is also
    // 7, and chain.add turns that request's format from 0x01 into 0x51.
    auto dss = std::make_unique<DdmDss>(chain.correlation(), true, DdmDss::kTypeObject);
    dss->add(std::make_unique<DdmRecordData>(records, count));
    chain.add(std::move(dss));
}

}  // namespace hlx::ddm
