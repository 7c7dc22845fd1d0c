#include "session/SessionManagerAddress.h"

#include <cstdlib>

std::string TakeSessionManagerAddress()
{
    const char* address = std::getenv("SESSION_MANAGER");
    std::string taken = address != nullptr ? address : "";
    unsetenv("SESSION_MANAGER");
    return taken;
}
