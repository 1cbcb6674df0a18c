// What the flat interface's group-job functions share: a job started on the global controller.
#pragma once

#include <cstdint>

#include "engine/jobs/GroupJobRequest.h"

// PZCtrl::BackupFATByGroup on g_pCtrl; false without one.
bool StartGroupJobOnGlobalController(const GroupJobRequest* requests, uint32_t count, uint32_t job, uint32_t option);
