#pragma once
#include <string>

#include "app/common/HostFolders.h"
#include "app/sim/SimRunner.h"

// Turns a run record (a window's --record file, or the data folder's last-run.json) into the
// simulator's options: its launch, its stores written into the data folder (`scratch`'s "data" unless
// --data-dir names one), its remote values and input written into `scratch`, which the caller keeps
// for the run, and its frames' steps. False with a reason for an unreadable or damaged record.
bool prepareReplay(const std::string& recordFile, SimOptions& options, HostFolders::FreshFolder& scratch,
                   std::string& error);
