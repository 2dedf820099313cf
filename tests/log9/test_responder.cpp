// A responder program for tests: appends the request it reads to
// $RESPONDER_LOG, then answers with $RESPONDER_VERDICT (default OK),
// USERID=$RESPONDER_USERID and PASSWORD=$RESPONDER_PASSWORD, and exits with
// $RESPONDER_EXIT (default 0). It never prints the password anywhere else.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

namespace {
std::string env(const char* name, const char* fallback = "") {
    const char* value = std::getenv(name);
    return value ? value : fallback;
}
}  // namespace

int main(int argc, char** argv) {
    std::string request((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    const std::string log = env("RESPONDER_LOG");
    if (!log.empty()) {
        if (FILE* file = std::fopen(log.c_str(), "a")) {
            std::fprintf(file, "MODE=%s\n%s", argc > 1 ? argv[1] : "", request.c_str());
            std::fclose(file);
        }
    }
    std::cout << env("RESPONDER_VERDICT", "OK") << "\n";
    if (argc > 1 && std::string(argv[1]) == "logon")
        std::cout << "USERID=" << env("RESPONDER_USERID") << "\nPASSWORD=" << env("RESPONDER_PASSWORD") << "\n";
    std::cout.flush();
    return std::atoi(env("RESPONDER_EXIT", "0").c_str());
}
