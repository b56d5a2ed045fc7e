// Times whole processes from outside, as a user waits for them: runs a
// command RUNS times (after one run not counted) and prints the median CPU
// time (user + system, the kernel's own accounting of the finished child)
// and the median wall time, in milliseconds: "cpu MS wall MS".
// Usage: process_times RUNS COMMAND [ARG...]   (output thrown away)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

double elapsedMs(const timeval &t)
{
    return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 2 ? std::atoi(argv[1]) : 0;
    if (runs < 1) {
        std::fprintf(stderr, "usage: process_times RUNS COMMAND [ARG...]\n");
        return 2;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<double> cpu, wall;
    for (int i = 0; i <= runs; ++i) {
        timespec t0{}, t1{};
        clock_gettime(CLOCK_MONOTONIC, &t0);
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[2], &actions, nullptr, argv + 2, environ) != 0) {
            std::perror("process_times");
            return 1;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        clock_gettime(CLOCK_MONOTONIC, &t1);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "process_times: %s failed\n", argv[2]);
            return 1;
        }
        if (i == 0) continue; // the first run fills the page cache
        cpu.push_back(elapsedMs(usage.ru_utime) + elapsedMs(usage.ru_stime));
        wall.push_back(double(t1.tv_sec - t0.tv_sec) * 1000.0 + double(t1.tv_nsec - t0.tv_nsec) / 1e6);
    }
    std::printf("cpu %.1f wall %.1f\n", median(cpu), median(wall));
    return 0;
}
