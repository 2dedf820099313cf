#pragma once
// Everything a server session of the simulator works with.
#include "conversion_map_provider.h"
#include "host_model.h"
#include "sim_settings.h"

namespace halixsim {

struct SimHost {
    const SimSettings& settings;
    HostModel& model;
    const ConversionMapProvider& maps;
};

}  // namespace halixsim
