#pragma once
// The benchmarks' dealer video: four seconds of a 640 x 360 H.264 test pattern at 15 pictures a
// second with a key frame every second (the simulator's own pattern), made once by ffmpeg and
// kept as its video tags. Empty when ffmpeg (with libx264) is missing; callers say so and skip.

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/net/rtmp/Flv.h"
#include "tools/house/video/Process.h"

namespace bench {

inline const std::vector<rtmptest::FlvTag>& videoClip() {
  static const std::vector<rtmptest::FlvTag> tags = [] {
    std::vector<rtmptest::FlvTag> out;
    if (!house::programOnPath("ffmpeg")) return out;
    const std::string path = (std::filesystem::temp_directory_path() / "vip-bench-640x360.flv").string();
    house::Process p;
    p.start({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=640x360:rate=15",
             "-t", "4", "-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-g", "15", "-pix_fmt",
             "yuv420p", "-f", "flv", path},
            "/dev/null");
    while (!p.exited()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (auto& t : rtmptest::readFlv(path))
      if (t.type == 9) out.push_back(std::move(t));
    std::filesystem::remove(path);
    return out;
  }();
  return tags;
}

}  // namespace bench
