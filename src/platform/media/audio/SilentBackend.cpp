// Voices without a device: a pass lasts the sound's length on the program clock, so a headless
// run or a test sees the same positions and completions as a machine with speakers. Stream
// voices are played out on the same clock and what they "play" is kept for the mix snapshot, so
// a test hears a stream's sound when a listener would.

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/media/audio/AudioBackend.h"
#include "platform/media/audio/Mp3Scan.h"
#include "platform/media/audio/StreamQueue.h"

namespace platform::media {
namespace {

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

  void mixSnapshot(std::vector<float>& out) const override {
    playStreams();
    out.assign(snapshot_.begin(), snapshot_.end());
  }

  StreamFormat streamFormat() const override { return {kRate, kChannels, 0}; }

  StreamId openStream(double volume, double pan) override {
    playStreams();
    const StreamId id = ++nextStream_;
    auto& q = streams_.emplace(id, StreamQueue(kChannels, kMaxStreamFrames)).first->second;
    q.setVolumePan(volume, pan);
    return id;
  }

  void writeStream(StreamId s, const std::int16_t* interleaved, std::size_t frames) override {
    playStreams();  // what is due was played before these samples came
    if (auto it = streams_.find(s); it != streams_.end()) it->second.write(interleaved, frames);
  }

  void flushStream(StreamId s) override {
    playStreams();
    if (auto it = streams_.find(s); it != streams_.end()) it->second.flush();
  }

  void closeStream(StreamId s) override {
    playStreams();
    streams_.erase(s);
  }

  void setStreamVolumePan(StreamId s, double volume, double pan) override {
    playStreams();
    if (auto it = streams_.find(s); it != streams_.end()) it->second.setVolumePan(volume, pan);
  }

  std::size_t streamQueuedFrames(StreamId s) const override {
    playStreams();
    auto it = streams_.find(s);
    return it == streams_.end() ? 0 : it->second.queuedFrames();
  }

 private:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;
  static constexpr std::size_t kMaxStreamFrames = static_cast<std::size_t>(kMaxStreamQueueMs * kRate / 1000);
  static constexpr std::size_t kSnapshotFrames = kMixSnapshotSize / 2;

  // Plays the stream voices up to now: the frames due since the last call leave their queues,
  // and the newest of them make the snapshot.
  void playStreams() const {
    const std::int64_t now = now_();
    if (!clockStarted_) {
      clockStarted_ = true;
      clockStart_ = now;
    }
    const auto dueTotal = static_cast<std::uint64_t>(std::max<std::int64_t>(0, now - clockStart_)) * kRate / 1000;
    if (dueTotal <= framesPlayed_) return;
    std::size_t due = static_cast<std::size_t>(dueTotal - framesPlayed_);
    framesPlayed_ = dueTotal;
    // Beyond a full queue and a snapshot nothing can have been heard that still matters.
    due = std::min(due, kMaxStreamFrames + kSnapshotFrames);
    if (streams_.empty()) {
      if (!snapshotSilent_) std::fill(snapshot_.begin(), snapshot_.end(), 0.0f);
      snapshotSilent_ = true;
      return;
    }
    scratch_.assign(due * kChannels, 0);
    for (auto& [id, q] : streams_) q.mixInto(scratch_.data(), due);
    // The snapshot keeps the newest kSnapshotFrames frames, left channel first.
    const std::size_t take = std::min(due, kSnapshotFrames);
    auto& left = snapshot_;
    std::copy(left.begin() + static_cast<std::ptrdiff_t>(take), left.begin() + kSnapshotFrames, left.begin());
    std::copy(left.begin() + kSnapshotFrames + static_cast<std::ptrdiff_t>(take), left.end(), left.begin() + kSnapshotFrames);
    for (std::size_t i = 0; i < take; ++i) {
      const std::size_t f = due - take + i;
      left[kSnapshotFrames - take + i] = scratch_[f * kChannels] / 32768.0f;
      left[2 * kSnapshotFrames - take + i] = scratch_[f * kChannels + 1] / 32768.0f;
    }
    snapshotSilent_ = false;
  }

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
  // Stream voices and their clock (they are played when anyone looks, hence mutable).
  mutable std::map<StreamId, StreamQueue> streams_;
  mutable bool clockStarted_ = false;
  mutable std::int64_t clockStart_ = 0;
  mutable std::uint64_t framesPlayed_ = 0;
  mutable std::vector<std::int16_t> scratch_;
  mutable std::vector<float> snapshot_ = std::vector<float>(kMixSnapshotSize, 0.0f);
  mutable bool snapshotSilent_ = true;
  StreamId nextStream_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentBackend(std::function<std::int64_t()> now, int maxVoices) {
  return std::make_unique<SilentBackend>(std::move(now), maxVoices);
}

}  // namespace platform::media
