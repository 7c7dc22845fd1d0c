#pragma once

#include "crypto/EarlierContainer.h"

// The message for a step of the earlier-container reader that failed.
const char* EarlierContainerMessage(EarlierContainerStatus status);
