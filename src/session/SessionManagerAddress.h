#pragma once

#include <string>

// The session manager's address from the environment, taken out of it before the toolkit
// starts, so that the program's own client is the only one that registers.
std::string TakeSessionManagerAddress();
