// The systems a save runs on, as far as renaming goes: this one as it is, a
// file system that cannot exchange two names (the kernel refuses the flag,
// EINVAL), and a kernel without renameat2 at all (ENOSYS). The last two run
// the test's body in a child process whose renameat2 calls get that answer
// from a seccomp filter set before the body runs: the program's code is the
// same, only the system under it differs. A failure in the child fails the
// test (and is printed where it happened).
#pragma once

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>

struct RenameEnvironment {
    const char* what;
    int refusal;  // what renameat2 answers; 0: as this system answers
};

inline const RenameEnvironment kRenameEnvironments[] = {
    {"", 0},
    {"on a file system that cannot exchange", EINVAL},
    {"on a kernel without renameat2", ENOSYS},
};

namespace rename_environment_detail {

inline bool refuse_renameat2(int refusal) {
    // The low half of the flags argument.
    constexpr uint32_t kFlags = offsetof(seccomp_data, args) + 4 * sizeof(uint64_t) +
                                (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 0 : sizeof(uint32_t));
    // Without the call at all every flag is refused; a file system that
    // cannot exchange refuses only that one.
    const uint32_t refused = refusal == ENOSYS ? 0xFFFFFFFFu : uint32_t(RENAME_EXCHANGE);
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlags),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, refused, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (uint32_t(refusal) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace rename_environment_detail

// Runs body on the system the environment names.
inline void in_rename_environment(const RenameEnvironment& environment, const std::function<void()>& body) {
    if (environment.refusal == 0) {
        body();
        return;
    }
    // Only the child's own failures count there, not those of the test before it.
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int partsBefore = result.total_part_count();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!rename_environment_detail::refuse_renameat2(environment.refusal)) ::_exit(3);
        body();
        std::fflush(nullptr);
        for (int k = partsBefore; k < result.total_part_count(); ++k)
            if (result.GetTestPartResult(k).failed()) ::_exit(1);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << environment.what << ": killed by signal " << WTERMSIG(status);
    ASSERT_NE(WEXITSTATUS(status), 3) << environment.what << ": the filter could not be set";
    EXPECT_EQ(WEXITSTATUS(status), 0) << environment.what << ": see the failures above";
}
