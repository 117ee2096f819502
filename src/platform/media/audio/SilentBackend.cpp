// Voices without a device: a pass lasts the sound's length on the program clock, so a headless
// run or a test sees the same positions and completions as a machine with speakers.

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/media/audio/AudioBackend.h"
#include "platform/media/audio/Mp3Scan.h"

namespace platform::media {
namespace {

// No timer runs here: start() notes the clock, and positions and ends are worked out from it when
// asked. An ended voice stays in voices_, answering its end position, until takeFinished() reports
// and erases it or stop() drops it.
class SilentBackend final : public AudioBackend {
 public:
  SilentBackend(std::function<std::int64_t()> now, int maxVoices) : now_(std::move(now)), maxVoices_(maxVoices) {}

  std::string name() const override { return "silent"; }

  core::Result<LoadedSound> load(const Bytes& bytes) override {
    auto info = scanMp3(bytes.data(), bytes.size());
    if (!info) return info.error();
    SoundId id = ++nextSound_;
    sounds_[id] = info->lengthMs;
    return LoadedSound{id, info->lengthMs};
  }

  // Voices copied their times in start(), so those still running are untouched.
  void unload(SoundId id) override { sounds_.erase(id); }

  core::Result<VoiceId> start(SoundId id, double startMs, int passes, double, double) override {
    auto s = sounds_.find(id);
    if (s == sounds_.end()) return core::makeError("device", "no such sound");
    // An ended voice counts against the limit until takeFinished() collects it.
    if (static_cast<int>(voices_.size()) >= maxVoices_) return VoiceId{0};
    Voice v;
    // For a 5000 ms sound, a start at 2000 leaves a 3000 ms pass; a start at 6000 is held to 5000
    // and leaves an empty pass, which ends at once.
    v.startMs = std::clamp(std::isfinite(startMs) ? startMs : 0.0, 0.0, s->second);
    v.passMs = s->second - v.startMs;
    v.passes = std::max(passes, 0);
    v.startedAt = now_();
    VoiceId vid = ++nextVoice_;
    voices_[vid] = v;
    return vid;
  }

  core::Result<void> stop(VoiceId v) override {
    voices_.erase(v);
    return {};
  }

  core::Result<void> pause(VoiceId v) override {
    auto it = voices_.find(v);
    // A second pause keeps the first instant, so the time already spent paused is not lost.
    if (it != voices_.end() && it->second.pausedAt < 0) it->second.pausedAt = now_();
    return {};
  }

  core::Result<void> resume(VoiceId v) override {
    auto it = voices_.find(v);
    if (it != voices_.end() && it->second.pausedAt >= 0) {
      it->second.pausedFor += now_() - it->second.pausedAt;
      it->second.pausedAt = -1;
    }
    return {};
  }

  core::Result<void> setVolumePan(VoiceId, double, double) override { return {}; }

  double position(VoiceId v) const override {
    auto it = voices_.find(v);
    if (it == voices_.end()) return 0;
    const Voice& voice = it->second;
    if (ended(voice)) return voice.startMs + voice.passMs;
    // With start 2000 and a 3000 ms pass, 7000 ms elapsed gives 2000 + 1000 = 3000. The ended()
    // check above also keeps a zero pass length from reaching fmod.
    return voice.startMs + std::fmod(static_cast<double>(elapsed(voice)), voice.passMs);
  }

  VoiceLevels peaks(VoiceId) const override { return {}; }

  std::vector<VoiceId> takeFinished() override {
    std::vector<VoiceId> done;
    for (auto it = voices_.begin(); it != voices_.end();) {
      if (ended(it->second)) {
        done.push_back(it->first);  // ids grow with each start, so this is start order
        it = voices_.erase(it);
      } else {
        ++it;
      }
    }
    return done;
  }

  void mixSnapshot(std::vector<float>& out) const override { out.assign(kMixSnapshotSize, 0.0f); }

 private:
  struct Voice {
    double startMs = 0;
    double passMs = 0;
    int passes = 1;
    std::int64_t startedAt = 0;
    // Negative means not paused; 0 is a valid clock reading.
    std::int64_t pausedAt = -1;
    std::int64_t pausedFor = 0;
  };

  // Playing time without the pauses: while paused the clock reading is frozen at pausedAt, and
  // resume() adds the finished pause to pausedFor.
  std::int64_t elapsed(const Voice& v) const {
    const std::int64_t t = v.pausedAt >= 0 ? v.pausedAt : now_();
    return t - v.startedAt - v.pausedFor;
  }
  // An empty pass ends at once, also when it was asked to repeat forever.
  bool ended(const Voice& v) const {
    if (v.passMs <= 0) return true;
    // With passes 0 a voice that has something to play ends only through stop().
    return v.passes > 0 && static_cast<double>(elapsed(v)) >= v.passMs * v.passes;
  }

  std::function<std::int64_t()> now_;
  int maxVoices_;
  std::map<SoundId, double> sounds_;
  std::map<VoiceId, Voice> voices_;
  SoundId nextSound_ = 0;
  VoiceId nextVoice_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentBackend(std::function<std::int64_t()> now, int maxVoices) {
  return std::make_unique<SilentBackend>(std::move(now), maxVoices);
}

}  // namespace platform::media
