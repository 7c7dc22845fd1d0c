#include "crypto/SecretUtf8.h"
#include "crypto/SecureBytes.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <numeric>
#include <string>

namespace {

// AddressSanitizer replaces mlock with a call that locks nothing and reports success.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMlockIsReal = false;
#elif defined(__has_feature)
constexpr bool kMlockIsReal = !__has_feature(address_sanitizer);
#else
constexpr bool kMlockIsReal = true;
#endif

// Memory this process has locked, in kB, as the kernel reports it.
long LockedKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmLck:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Lowers the soft lock limit for one scope.
struct LockLimit {
    explicit LockLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_MEMLOCK, &saved);
        rlimit lowered = saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_MEMLOCK, &lowered);
    }
    ~LockLimit() { setrlimit(RLIMIT_MEMLOCK, &saved); }
    rlimit saved{};
};

// Lowers the soft lock limit for one scope, and drops the capability that would let the
// process lock memory beyond it (held when the tests run as root).
struct LockRefused {
    LockRefused() : limit(0)
    {
        syscall(SYS_capget, &header, saved);
        __user_cap_data_struct lowered[2] = {saved[0], saved[1]};
        lowered[CAP_IPC_LOCK / 32].effective &= ~(1u << (CAP_IPC_LOCK % 32));
        syscall(SYS_capset, &header, lowered);
    }
    ~LockRefused() { syscall(SYS_capset, &header, saved); }
    LockLimit limit;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2]{};
};

} // namespace

TEST(SecureBytes, LocksWholePagesWhileItLivesAndUnlocksThemWhenReleased)
{
    if (!kMlockIsReal)
        GTEST_SKIP() << "mlock does nothing under AddressSanitizer";
    const long before = LockedKilobytes();
    ASSERT_GE(before, 0);
    {
        SecureBytes key(32);
        SecureBytes plaintext(3 * 4096 + 1);
        if (!key.IsLocked() || !plaintext.IsLocked())
            GTEST_SKIP() << "this system locks no memory for an unprivileged process";
        // Four pages for the plaintext and one for the key, each in pages of its own.
        EXPECT_GE(LockedKilobytes() - before, 20);
        EXPECT_EQ(plaintext.Size(), 3u * 4096 + 1);
        for (std::uint8_t b : plaintext.Span())
            ASSERT_EQ(b, 0);

        // A moved buffer keeps its pages locked; the emptied one unlocks nothing.
        SecureBytes moved(std::move(key));
        EXPECT_TRUE(moved.IsLocked());
        EXPECT_EQ(key.Size(), 0u);
    }
    EXPECT_EQ(LockedKilobytes(), before);
}

TEST(SecureBytes, WorksWhenTheSystemRefusesTheLock)
{
    if (!kMlockIsReal)
        GTEST_SKIP() << "mlock does nothing under AddressSanitizer";
    const long before = LockedKilobytes();
    LockRefused refused;
    SecureBytes plaintext(SecureBytes::kLockedSizeLimit);
    EXPECT_FALSE(plaintext.IsLocked());
    std::iota(plaintext.Span().begin(), plaintext.Span().end(), std::uint8_t{0});
    EXPECT_EQ(plaintext.Span()[257], 1);
    EXPECT_EQ(LockedKilobytes(), before);
}

TEST(SecureBytes, PasswordBytesAreLocked)
{
    const std::optional<SecureBytes> password = EncodeSecretUtf8(u"パスワード");
    ASSERT_TRUE(password.has_value());
    EXPECT_EQ(password->Size(), 15u);
    EXPECT_EQ(password->Span()[0], 0xE3);
    EXPECT_EQ(password->IsLocked(), SecureBytes(1).IsLocked());
}
