#include "process/ProcessHardening.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <vector>

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORIKAI_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SORIKAI_ADDRESS_SANITIZER)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// Kilobytes locked in memory, from the process's status.
long LockedKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmLck:"))
            return std::stol(line.substr(6));
    }
    return -1;
}

TEST(ProcessHardening, TheProcessCannotBeDumpedOrReadAndSurvivesAFileSizeLimit)
{
    ASSERT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
    HardenProcess();
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    rlimit core{};
    ::getrlimit(RLIMIT_CORE, &core);
    EXPECT_EQ(core.rlim_cur, rlim_t{0});
    EXPECT_EQ(core.rlim_max, rlim_t{0});
    struct sigaction xfsz {};
    ::sigaction(SIGXFSZ, nullptr, &xfsz);
    EXPECT_EQ(xfsz.sa_handler, SIG_IGN);
}

TEST(ProcessHardening, ASmallSecretIsLockedInMemory)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer turns mlock into a no-op";
    std::vector<char> secret(3 * 4096 + 100, 'x');
    const long before = LockedKilobytes();
    if (!KeepOutOfSwap(secret.data(), secret.size()))
        GTEST_SKIP() << "the system refuses to lock memory here";
    EXPECT_GE(LockedKilobytes() - before, 16); // four or five pages, as the buffer lies
}

} // namespace
