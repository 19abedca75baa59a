#pragma once

// Measurements the benchmarks share.

#include <QtGlobal>
#include <fstream>
#include <string>

namespace bench {

// A value of this process's /proc/self/status in kB ("VmHWM:", "VmRSS:"); -1 when not there.
inline long statusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return -1;
}

// The fake shop's delay before every answer, in ms: BENCH_LATENCY_MS, else 5.
inline int shopLatencyMs()
{
    return qEnvironmentVariableIsSet("BENCH_LATENCY_MS") ? qEnvironmentVariableIntValue("BENCH_LATENCY_MS") : 5;
}

} // namespace bench
