#pragma once
// A result that is a table, written as aligned text, CSV (RFC 4180) or a
// JSON array of objects.
#include <cstdio>
#include <string>
#include <vector>

namespace hlx::cli {

enum class OutputFormat { kText, kCsv, kJson };

// "text", "csv" or "json"; false for anything else.
bool parseOutputFormat(const std::string& name, OutputFormat& format);

struct Table {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;  // each as many cells as columns
};

void writeTable(std::FILE* out, const Table& table, OutputFormat format);

}  // namespace hlx::cli
