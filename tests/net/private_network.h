// Runs one test of this binary again inside a network namespace of its own,
// for tests whose traffic would otherwise leave the machine (a broadcast to
// 255.255.255.255 goes out on every interface with a broadcast route). The
// namespace has only lo, up, with the default route on it: whatever the test
// sends reaches sockets inside the namespace and nothing else.
//
// Making the namespace needs network namespaces and the right to make one
// (root, as in CI). Where they are unavailable the test is skipped, saying
// why; it never falls back to the real network.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vx::test {

// Set for the re-run, to the namespace the test was started in.
inline constexpr const char* kOuterNetworkVariable = "VX_TEST_OUTER_NETWORK_NAMESPACE";

// "net:[4026531833]"; empty when the system does not tell.
inline std::string networkNamespace() {
    char link[128] = {};
    const ssize_t n = readlink("/proc/self/ns/net", link, sizeof link - 1);
    return n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string();
}

enum class NetworkPlace {
    Host,              // started as usual: re-run the test in a namespace
    Private,           // inside the namespace made for the test
    NotProvenPrivate,  // re-run, but the namespace is not provably another: send nothing
};

inline NetworkPlace networkPlace() {
    const char* outer = std::getenv(kOuterNetworkVariable);
    if (!outer) return NetworkPlace::Host;
    const std::string here = networkNamespace();
    return !here.empty() && here != outer ? NetworkPlace::Private : NetworkPlace::NotProvenPrivate;
}

struct PrivateRun {
    bool ran = false;     // false: no namespace could be made (why says so); skip
    bool passed = false;  // the test passed inside it
    std::string why;
};

namespace detail {

// Runs a command and waits for it; true when it exits with 0.
inline bool runCommand(const std::vector<const char*>& argv) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        std::vector<char*> args;
        for (const char* a : argv) args.push_back(const_cast<char*>(a));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline constexpr int kUnavailable = 200;  // exit codes of the set-up before the re-run
inline constexpr int kSetUpFailed = 201;

}  // namespace detail

// Runs this binary's test testName (Suite.Name) in a new network namespace
// and waits for it. The test's output goes to this process's output.
inline PrivateRun runInPrivateNetwork(const std::string& testName) {
    PrivateRun result;
    const std::string outer = networkNamespace();
    if (outer.empty()) {
        result.why = "network namespaces are unavailable: /proc/self/ns/net cannot be read";
        return result;
    }
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        result.ran = true;
        result.why = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    std::fflush(nullptr);  // what the test printed so far comes before the re-run's output
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        auto stop = [&](const std::string& why, int code) {
            (void)!write(report[1], why.data(), why.size());
            _exit(code);
        };
        if (unshare(CLONE_NEWNET) != 0)
            stop(std::string("network namespaces are unavailable: unshare(CLONE_NEWNET): ") + std::strerror(errno),
                 detail::kUnavailable);
        if (!detail::runCommand({"ip", "link", "set", "lo", "up"}) ||
            !detail::runCommand({"ip", "route", "add", "default", "dev", "lo"}))
            stop("cannot bring up lo with its default route in the new namespace (is iproute2's ip installed?)",
                 detail::kSetUpFailed);
        setenv(kOuterNetworkVariable, outer.c_str(), 1);
        const std::string filter = "--gtest_filter=" + testName;
        execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char*>(nullptr));
        stop(std::string("cannot run the test again: ") + std::strerror(errno), detail::kSetUpFailed);
    }
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        result.ran = true;
        result.why = std::string("fork: ") + std::strerror(errno);
        return result;
    }
    char chunk[256];
    ssize_t n;
    while ((n = read(report[0], chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) result.why.append(chunk, static_cast<size_t>(n));
    close(report[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.ran = code != detail::kUnavailable;
    result.passed = code == 0;
    if (result.why.empty() && !result.passed)
        result.why = "the test failed in its private network namespace (its output is above)";
    return result;
}

}  // namespace vx::test
