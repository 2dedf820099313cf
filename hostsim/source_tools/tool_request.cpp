/*
 * Lays out a failure's message data and opens database connections, whose writes are bracketed by
 * a scope-bound transaction.
 */
#include "tool_request.h"

#include "file_database.h"
#include "host_text.h"
#include "sim_log.h"
#include "sim_settings.h"

namespace halixsim {

namespace {
constexpr int kBusyWaitMs = 5000;
}

Bytes exceptionData(const ApiException& exception, std::uint16_t ccsid) {
    Bytes data;
    // No separators are written, so order and widths alone locate a field: widths 10, 10, 10 put
    // the third at offset 20.
    for (const auto& [value, width] : exception.fields) {
        Bytes field = toHostField(value, width, ccsid);
        data.insert(data.end(), field.begin(), field.end());
    }
    return data;
}

std::unique_ptr<SqliteStore> openFileDatabase(const CallContext& context) {
    auto store = std::make_unique<SqliteStore>(db::fileDatabasePath(context.settings.dataDir));
    db::prepareConnection(*store, kBusyWaitMs, context.settings.durableWrites);
    return store;
}

// IMMEDIATE takes SQLite's write lock now, not at the first write.
WriteTransaction::WriteTransaction(SqliteStore& store) : store_(store) { store_.exec("BEGIN IMMEDIATE"); }

WriteTransaction::~WriteTransaction() {
    if (!open_) return;
    // An exception leaving a destructor would terminate the program.
    try {
        store_.exec("ROLLBACK");
    } catch (const StoreError& e) {
        logLine(std::string("file database: rollback failed: ") + e.what());
    }
}

void WriteTransaction::commit() {
    store_.exec("COMMIT");
    // Skipped when COMMIT throws, so the destructor still rolls back.
    open_ = false;
}

}  // namespace halixsim
