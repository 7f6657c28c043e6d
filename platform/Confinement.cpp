#include "platform/Confinement.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace Platform
{

bool EndWithParent(pid_t parent)
{
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        return false;
    // The parent may have ended between the spawn and the line above.
    return ::getppid() == parent;
}

// (HALVANE_READER_UNCONFINED: the benchmark's copy of the reader, which
// measures what the filter costs.)
#if defined(__x86_64__) && !defined(HALVANE_READER_UNCONFINED)

namespace
{

// Offsets into struct seccomp_data.
constexpr uint32_t kNumber = offsetof(seccomp_data, nr);
constexpr uint32_t kArchitecture = offsetof(seccomp_data, arch);
// The low 32 bits of an argument (x86-64 is little-endian).
constexpr uint32_t Argument(int index)
{
    return static_cast<uint32_t>(offsetof(seccomp_data, args) + 8 * index);
}

sock_filter Statement(uint16_t code, uint32_t value)
{
    return sock_filter{code, 0, 0, value};
}

sock_filter Jump(uint16_t code, uint32_t value, uint8_t ifTrue, uint8_t ifFalse)
{
    return sock_filter{code, ifTrue, ifFalse, value};
}

constexpr uint32_t kAllow = SECCOMP_RET_ALLOW;
constexpr uint32_t kRefuse = SECCOMP_RET_ERRNO | EPERM;
constexpr uint32_t kNoFiles = SECCOMP_RET_ERRNO | EACCES;

} // namespace

bool Confine()
{
    // What reading a model needs: the pipes and the shared memory
    // (read, write, fstat before a mapping), memory, time, waiting on a
    // lock, signals to itself (abort) and ending.
    const long allowed[] = {SYS_read,         SYS_write,          SYS_readv,         SYS_writev,
                            SYS_lseek,        SYS_close,          SYS_fstat,         SYS_newfstatat,
                            SYS_brk,          SYS_munmap,         SYS_mremap,        SYS_madvise,
                            SYS_futex,        SYS_sched_yield,    SYS_clock_gettime, SYS_clock_nanosleep,
                            SYS_nanosleep,    SYS_gettimeofday,   SYS_getpid,        SYS_gettid,
                            SYS_rt_sigreturn, SYS_rt_sigprocmask, SYS_rt_sigaction,  SYS_sigaltstack,
                            SYS_exit,         SYS_exit_group,     SYS_getrandom,     SYS_restart_syscall};
    std::vector<long> permitted(std::begin(allowed), std::end(allowed));
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers tell whether memory is readable (to check an object's
    // type, to print it) by writing it into a pipe of their own.
    permitted.insert(permitted.end(), {SYS_pipe, SYS_pipe2});
#endif
    std::vector<sock_filter> filter;
    // Only x86-64 system calls, none of the x32 ones.
    filter.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, kArchitecture));
    filter.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0));
    filter.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    filter.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, kNumber));
    filter.push_back(Jump(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1));
    filter.push_back(Statement(BPF_RET | BPF_K, kRefuse));
    for (const long number : permitted)
    {
        filter.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(number), 0, 1));
        filter.push_back(Statement(BPF_RET | BPF_K, kAllow));
    }
    // Opening any file fails as a file one may not read does.
    for (const long number : {SYS_open, SYS_openat, SYS_openat2, SYS_creat})
    {
        filter.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(number), 0, 1));
        filter.push_back(Statement(BPF_RET | BPF_K, kNoFiles));
    }
    // Memory, but none that runs code.
    for (const long number : {SYS_mmap, SYS_mprotect})
    {
        filter.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(number), 0, 4));
        filter.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, Argument(2)));
        filter.push_back(Jump(BPF_JMP | BPF_JSET | BPF_K, PROT_EXEC, 0, 1));
        filter.push_back(Statement(BPF_RET | BPF_K, kRefuse));
        filter.push_back(Statement(BPF_RET | BPF_K, kAllow));
    }
    // Signals only to itself (abort raises one through tgkill).
    const uint32_t self = static_cast<uint32_t>(::getpid());
    filter.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_tgkill, 0, 4));
    filter.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, Argument(0)));
    filter.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, self, 0, 1));
    filter.push_back(Statement(BPF_RET | BPF_K, kAllow));
    filter.push_back(Statement(BPF_RET | BPF_K, kRefuse));
    filter.push_back(Statement(BPF_RET | BPF_K, kRefuse));

    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    // Without privileges a filter needs the promise of no new privileges.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

#else

bool Confine()
{
    return false;
}

#endif

} // namespace Platform
