#pragma once
// The benchmark program's resident memory, for the figures that say what a workload holds.

#include <fstream>
#include <string>

namespace bench {

inline double residentMiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

}  // namespace bench
