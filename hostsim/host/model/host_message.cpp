/*
 * Lays out a message's replacement values for the wire and puts them into its text, taking them in
 * the same order both times.
 */
#include "host_message.h"

namespace halixsim {

std::string replacementData(const std::vector<std::string>& values) {
    std::string data;
    for (const auto& value : values) {
        data += value;
        if (value.size() < 10) data.append(10 - value.size(), ' ');
    }
    return data;
}

// One pass over the text, so an "&1" inside an inserted value stays as it is.
std::string fillReplacements(const std::string& text, const std::vector<std::string>& values) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            auto index = static_cast<std::size_t>(text[i + 1] - '1');
            if (index < values.size()) out += values[index];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace halixsim
