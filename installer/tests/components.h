// The library's parts over a recorded system, on a given platform, with the trace lines kept
// so that tests can see which step reported a failure.
#pragma once

#include "fake_setup_system.h"
#include "nexinst/device_search.h"
#include "nexinst/driver_files.h"
#include "nexinst/install_flow.h"
#include "nexinst/platform.h"
#include "nexinst/previous_installations.h"
#include "nexinst/trace.h"
#include "recorded_systems.h"

namespace nexinst::testing {

struct Components {
    Components(FakeSetupSystem& system, DWORD platformCode)
        : tracer(system, true),
          platform(system),
          search(system, tracer, platform),
          files(system, tracer, platform),
          previous(system, tracer, platform, search),
          flow(system, tracer, platform, search, files, previous)
    {
        system.version = VersionOf(platformCode);
        platform.GetPlatformVersion();
        system.ForgetCalls();
    }

    Tracer tracer;
    Platform platform;
    DeviceSearch search;
    DriverFiles files;
    PreviousInstallations previous;
    InstallFlow flow;
};

} // namespace nexinst::testing
