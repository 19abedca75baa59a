#pragma once

// Measurements the benchmarks share.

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

} // namespace bench
