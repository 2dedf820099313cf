#include "tool_request.h"

#include <algorithm>

#include "file_database.h"
#include "hlx/source_transfer.h"
#include "host_text.h"
#include "sim_log.h"
#include "sim_settings.h"

namespace halixsim {

namespace request = hlx::toolrequest;

namespace {
constexpr int kBusyWaitMs = 5000;
}

bool ToolRequest::isComplete(const Bytes& block) { return block.size() >= request::kLength; }

std::uint16_t ToolRequest::u16(std::size_t offset) const { return ByteReader(block_).u16At(offset); }

std::uint32_t ToolRequest::u32(std::size_t offset) const { return ByteReader(block_).u32At(offset); }

std::string ToolRequest::name(std::size_t offset, std::size_t width) const {
    return upperAscii(trimBlanks(text(offset, width)));
}

std::string ToolRequest::text(std::size_t offset, std::size_t width) const {
    Bytes field(block_.begin() + static_cast<std::ptrdiff_t>(offset),
                block_.begin() + static_cast<std::ptrdiff_t>(offset + width));
    return fromHostField(field, ccsid_);
}

char ToolRequest::character(std::size_t offset) const {
    std::string one = fromHost(Bytes{block_.at(offset)}, ccsid_);
    return one.size() == 1 ? one[0] : '\0';
}

void ToolRequest::setU16(std::size_t offset, std::uint16_t value) { storeU16(block_, offset, value); }

void ToolRequest::setU32(std::size_t offset, std::uint32_t value) { storeU32(block_, offset, value); }

void ToolRequest::setStatus(std::uint16_t status) { setU16(request::kStatus, status); }

void ToolRequest::endWithMessage(const std::string& id, const Bytes& data) {
    setStatus(request::kEndedWithMessage);
    Bytes field = toHostField(id, request::kMessageData - request::kMessageId, ccsid_);
    std::copy(field.begin(), field.end(), block_.begin() + request::kMessageId);
    std::size_t copied = std::min(data.size(), request::kMessageDataLength);
    std::copy_n(data.begin(), copied, block_.begin() + request::kMessageData);
    std::fill(block_.begin() + static_cast<std::ptrdiff_t>(request::kMessageData + copied),
              block_.begin() + request::kLength, 0x40);
}

Bytes exceptionData(const ApiException& exception, std::uint16_t ccsid) {
    Bytes data;
    for (const auto& [value, width] : exception.fields) {
        Bytes field = toHostField(value, width, ccsid);
        data.insert(data.end(), field.begin(), field.end());
    }
    return data;
}

std::unique_ptr<SqliteStore> openFileDatabase(const CallContext& context) {
    auto store = std::make_unique<SqliteStore>(db::fileDatabasePath(context.settings.dataDir));
    db::prepareConnection(*store, kBusyWaitMs);
    return store;
}

WriteTransaction::WriteTransaction(SqliteStore& store) : store_(store) { store_.exec("BEGIN IMMEDIATE"); }

WriteTransaction::~WriteTransaction() {
    if (!open_) return;
    try {
        store_.exec("ROLLBACK");
    } catch (const StoreError& e) {
        logLine(std::string("file database: rollback failed: ") + e.what());
    }
}

void WriteTransaction::commit() {
    store_.exec("COMMIT");
    open_ = false;
}

}  // namespace halixsim
