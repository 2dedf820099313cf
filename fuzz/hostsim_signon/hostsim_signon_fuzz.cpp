// Feeds random bytes to halixsim's sign-on and central servers as the
// requests of one connection, framed by their total length as the server's
// reader takes them, and has the server answer each one as it answers a
// client: the exchange of seeds and start server, the exchange of
// attributes, retrieve sign-on information, the password changes, the
// conversion maps. The first byte chooses the server. A request may be
// refused; the server must never read or write outside it, nor fail but by
// the exceptions a connection's runner logs.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "central_session.h"
#include "conversion_map_provider.h"
#include "host_datastream.h"
#include "host_model.h"
#include "signon_session.h"
#include "sim_host.h"
#include "sim_settings.h"

using namespace halixsim;

namespace {

// The demo fixture's host in a store of the run's own, made once.
struct FuzzedHost {
    SimSettings settings;
    std::unique_ptr<HostModel> model;
    std::unique_ptr<ConversionMapProvider> maps;
    std::unique_ptr<SimHost> host;
};

FuzzedHost& fuzzedHost() {
    static FuzzedHost* made = [] {
        auto* h = new FuzzedHost;
        const char* tmp = getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/hostsim-signon-fuzz-XXXXXX";
        if (!mkdtemp(folder.data())) abort();
        h->settings.dataDir = folder;
        h->model = std::make_unique<HostModel>(folder + "/host.db");
        std::ifstream in(HLX_DEMO_FIXTURE, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        h->model->loadFixture(text.str());
        h->maps = makeConversionMapProvider();
        h->host = std::make_unique<SimHost>(SimHost{h->settings, *h->model, *h->maps});
        return h;
    }();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    SimHost& host = *fuzzedHost().host;
    std::unique_ptr<HostServerSession> session;
    if (data[0] & 1)
        session = std::make_unique<CentralSession>(host);
    else
        session = std::make_unique<SignonSession>(host);
    std::size_t at = 1;
    while (size - at >= 4) {
        const std::uint32_t length = (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
                                     (std::uint32_t{data[at + 2]} << 8) | data[at + 3];
        if (length < kHeaderLength || length > size - at) break;
        std::string why;
        auto request = decodeHostRequest(Bytes(data + at, data + at + length), why);
        at += length;
        if (!request) break;
        try {
            auto outcome = session->answer(*request);
            if (!outcome || outcome->endConnection) break;
        } catch (const std::exception&) {
            break;  // the runner logs it and closes the connection
        }
    }
    return 0;
}
