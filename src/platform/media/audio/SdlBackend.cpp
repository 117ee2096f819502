// Voices on a real device through SDL2_mixer. Sounds are decoded whole into chunks (several may
// sound at once, each with its own volume and pan). SDL_mixer mixes on its own audio thread and
// calls the finish callback there, so that thread only records what happened in per-channel slots
// and a queue; the loop collects it in takeFinished(). Stream voices are queues of samples that
// the post-mix hook adds to the mixer's output, under their own lock, after the voices and music.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/media/audio/AudioBackend.h"
#include "platform/media/audio/StreamQueue.h"

namespace platform::media {
namespace {

constexpr int kChannels = 32;
constexpr int kSnapshotFrames = static_cast<int>(kMixSnapshotSize / 2);

// What the audio thread knows of each mixer channel. A slot belongs to a voice from the moment
// the loop starts it until the audio thread reports its end or the loop halts it; whoever takes
// the voice id out of the slot first owns the end.
struct Slot {
  std::atomic<VoiceId> voice{0};
  std::atomic<std::uint64_t> bytes{0};
  std::atomic<int> peakLeft{0};
  std::atomic<int> peakRight{0};
};

std::array<Slot, kChannels> g_slots;
std::mutex g_finishedMutex;
std::vector<VoiceId> g_finished;
std::mutex g_mixMutex;
std::array<float, kMixSnapshotSize> g_mix{};
std::atomic<bool> g_open{false};
int g_deviceChannels = 2;
std::mutex g_streamMutex;
std::map<StreamId, StreamQueue> g_streams;

void SDLCALL onChannelFinished(int channel) {
  if (channel < 0 || channel >= kChannels) return;
  VoiceId v = g_slots[static_cast<std::size_t>(channel)].voice.exchange(0);
  if (v == 0) return;  // halted by the loop, which already knows
  std::lock_guard<std::mutex> lock(g_finishedMutex);
  g_finished.push_back(v);
}

// Counts the bytes mixed for the channel (its position) and keeps the block's peak levels.
void SDLCALL countEffect(int channel, void* stream, int len, void*) {
  if (channel < 0 || channel >= kChannels || len <= 0) return;
  Slot& slot = g_slots[static_cast<std::size_t>(channel)];
  slot.bytes.fetch_add(static_cast<std::uint64_t>(len));
  const auto* s = static_cast<const Sint16*>(stream);
  const int samples = len / 2;
  const int step = std::max(g_deviceChannels, 1);
  int left = 0, right = 0;
  for (int i = 0; i + step - 1 < samples; i += step) {
    left = std::max(left, std::abs(static_cast<int>(s[i])));
    right = std::max(right, std::abs(static_cast<int>(s[i + (step > 1 ? 1 : 0)])));
  }
  slot.peakLeft.store(left);
  slot.peakRight.store(right);
}

void SDLCALL postMix(void*, Uint8* stream, int len) {
  auto* s = reinterpret_cast<Sint16*>(stream);
  const int step = std::max(g_deviceChannels, 1);
  const int frames = len / 2 / step;
  {
    std::lock_guard<std::mutex> lock(g_streamMutex);
    for (auto& [id, q] : g_streams) q.mixInto(s, static_cast<std::size_t>(frames));
  }
  std::lock_guard<std::mutex> lock(g_mixMutex);
  const int take = std::min(frames, kSnapshotFrames);
  const int from = frames - take;
  // Older frames move to the front when this block is shorter than the snapshot.
  std::copy(g_mix.begin() + take, g_mix.begin() + kSnapshotFrames, g_mix.begin());
  std::copy(g_mix.begin() + kSnapshotFrames + take, g_mix.end(), g_mix.begin() + kSnapshotFrames);
  for (int i = 0; i < take; ++i) {
    const int f = (from + i) * step;
    g_mix[static_cast<std::size_t>(kSnapshotFrames - take + i)] = static_cast<float>(s[f]) / 32768.0f;
    g_mix[static_cast<std::size_t>(2 * kSnapshotFrames - take + i)] =
        static_cast<float>(s[f + (step > 1 ? 1 : 0)]) / 32768.0f;
  }
}

struct ChunkHolder {
  Mix_Chunk* chunk = nullptr;
  ~ChunkHolder() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

class SdlBackend final : public AudioBackend {
 public:
  SdlBackend(int frequency, int channels, int blockFrames)
      : frequency_(frequency), channels_(channels), blockFrames_(blockFrames) {}

  ~SdlBackend() override {
    {
      std::lock_guard<std::mutex> lock(g_streamMutex);
      g_streams.clear();
    }
    for (Slot& s : g_slots) s.voice.store(0);
    Mix_HaltChannel(-1);
    while (!voices_.empty()) release(voices_.begin());
    sounds_.clear();  // chunks are freed while the device is still open
    Mix_SetPostMix(nullptr, nullptr);
    Mix_ChannelFinished(nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    for (Slot& s : g_slots) s.voice.store(0);
    std::lock_guard<std::mutex> lock(g_finishedMutex);
    g_finished.clear();
    g_open.store(false);
  }

  std::string name() const override { return "sdl"; }

  core::Result<LoadedSound> load(const Bytes& bytes) override {
    if (bytes.empty()) return core::makeError("decode", "no sound data");
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return core::makeError("decode", "sound too large");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return core::makeError("device", SDL_GetError());
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) return core::makeError("decode", Mix_GetError());
    auto holder = std::make_shared<ChunkHolder>();
    holder->chunk = chunk;
    SoundId id = ++nextSound_;
    sounds_[id] = holder;
    return LoadedSound{id, bytesToMs(chunk->alen)};
  }

  void unload(SoundId id) override { sounds_.erase(id); }

  core::Result<VoiceId> start(SoundId id, double startMs, int passes, double volume, double pan) override {
    auto s = sounds_.find(id);
    if (s == sounds_.end()) return core::makeError("device", "no such sound");
    const Mix_Chunk* whole = s->second->chunk;
    const std::uint32_t frameBytes = frameSize();
    double frames = std::isfinite(startMs) && startMs > 0 ? std::floor(startMs * frequency_ / 1000.0) : 0.0;
    const std::uint32_t wholeFrames = whole->alen / frameBytes;
    const std::uint32_t offset = static_cast<std::uint32_t>(std::min<double>(frames, wholeFrames)) * frameBytes;

    Voice voice;
    voice.holder = s->second;
    voice.startMs = bytesToMs(offset);
    voice.passBytes = whole->alen - offset;
    const VoiceId vid = ++nextVoice_;

    const int channel = freeChannel();
    if (channel < 0) return VoiceId{0};
    if (voice.passBytes == 0) {
      // Nothing left to play from there: the pass ends at once, as a pass of silence would.
      voice.channel = -1;
      voices_[vid] = std::move(voice);
      std::lock_guard<std::mutex> lock(g_finishedMutex);
      g_finished.push_back(vid);
      return vid;
    }
    Mix_Chunk* play = s->second->chunk;
    if (offset > 0) {
      voice.part = Mix_QuickLoad_RAW(whole->abuf + offset, voice.passBytes);  // shares the whole chunk's samples
      if (!voice.part) return core::makeError("device", Mix_GetError());
      play = voice.part;
    }
    voice.channel = channel;
    Slot& slot = g_slots[static_cast<std::size_t>(channel)];
    slot.bytes.store(0);
    slot.peakLeft.store(0);
    slot.peakRight.store(0);
    // The slot is claimed before the channel starts, so even a pass shorter than one mixing block
    // is reported to this voice.
    slot.voice.store(vid);
    Mix_Volume(channel, volumeLevel(volume));
    if (!applyPan(channel, pan) || !Mix_RegisterEffect(channel, countEffect, nullptr, nullptr) ||
        Mix_PlayChannel(channel, play, passes <= 0 ? -1 : passes - 1) < 0) {
      core::Error err = core::makeError("device", Mix_GetError());
      slot.voice.store(0);
      Mix_UnregisterAllEffects(channel);
      if (voice.part) Mix_FreeChunk(voice.part);
      return err;
    }
    voices_[vid] = std::move(voice);
    return vid;
  }

  core::Result<void> stop(VoiceId v) override {
    auto it = voices_.find(v);
    if (it == voices_.end()) return {};
    const int channel = it->second.channel;
    if (channel >= 0) {
      VoiceId expected = v;
      if (g_slots[static_cast<std::size_t>(channel)].voice.compare_exchange_strong(expected, 0))
        Mix_HaltChannel(channel);
    }
    release(it);
    removeFinished(v);
    return {};
  }

  core::Result<void> pause(VoiceId v) override {
    if (int ch = liveChannel(v); ch >= 0) Mix_Pause(ch);
    return {};
  }

  core::Result<void> resume(VoiceId v) override {
    if (int ch = liveChannel(v); ch >= 0) Mix_Resume(ch);
    return {};
  }

  core::Result<void> setVolumePan(VoiceId v, double volume, double pan) override {
    const int ch = liveChannel(v);
    if (ch < 0) return {};
    Mix_Volume(ch, volumeLevel(volume));
    if (!applyPan(ch, pan)) return core::makeError("device", Mix_GetError());
    return {};
  }

  double position(VoiceId v) const override {
    auto it = voices_.find(v);
    if (it == voices_.end()) return 0;
    const Voice& voice = it->second;
    const double passMs = bytesToMs(voice.passBytes);
    if (liveChannel(v) < 0) return voice.startMs + passMs;
    const std::uint64_t played = g_slots[static_cast<std::size_t>(voice.channel)].bytes.load();
    return voice.startMs + std::fmod(bytesToMs(played), passMs);
  }

  VoiceLevels peaks(VoiceId v) const override {
    const int ch = liveChannel(v);
    if (ch < 0) return {};
    const Slot& slot = g_slots[static_cast<std::size_t>(ch)];
    return {slot.peakLeft.load() / 32768.0, slot.peakRight.load() / 32768.0};
  }

  std::vector<VoiceId> takeFinished() override {
    std::vector<VoiceId> done;
    {
      std::lock_guard<std::mutex> lock(g_finishedMutex);
      done.swap(g_finished);
    }
    std::vector<VoiceId> ours;
    for (VoiceId v : done) {
      auto it = voices_.find(v);
      if (it == voices_.end()) continue;
      release(it);
      ours.push_back(v);
    }
    return ours;
  }

  void mixSnapshot(std::vector<float>& out) const override {
    std::lock_guard<std::mutex> lock(g_mixMutex);
    out.assign(g_mix.begin(), g_mix.end());
  }

  // A written sample waits about one block in the device after it is mixed.
  StreamFormat streamFormat() const override {
    return {frequency_, channels_, blockFrames_ * 1000.0 / frequency_};
  }

  StreamId openStream(double volume, double pan) override {
    const auto maxFrames = static_cast<std::size_t>(kMaxStreamQueueMs * frequency_ / 1000);
    std::lock_guard<std::mutex> lock(g_streamMutex);
    const StreamId id = ++nextStream_;
    g_streams.emplace(id, StreamQueue(channels_, maxFrames)).first->second.setVolumePan(volume, pan);
    return id;
  }

  void writeStream(StreamId s, const std::int16_t* interleaved, std::size_t frames) override {
    std::lock_guard<std::mutex> lock(g_streamMutex);
    if (auto it = g_streams.find(s); it != g_streams.end()) it->second.write(interleaved, frames);
  }

  void flushStream(StreamId s) override {
    std::lock_guard<std::mutex> lock(g_streamMutex);
    if (auto it = g_streams.find(s); it != g_streams.end()) it->second.flush();
  }

  void closeStream(StreamId s) override {
    std::lock_guard<std::mutex> lock(g_streamMutex);
    g_streams.erase(s);
  }

  void setStreamVolumePan(StreamId s, double volume, double pan) override {
    std::lock_guard<std::mutex> lock(g_streamMutex);
    if (auto it = g_streams.find(s); it != g_streams.end()) it->second.setVolumePan(volume, pan);
  }

  std::size_t streamQueuedFrames(StreamId s) const override {
    std::lock_guard<std::mutex> lock(g_streamMutex);
    auto it = g_streams.find(s);
    return it == g_streams.end() ? 0 : it->second.queuedFrames();
  }

 private:
  struct Voice {
    std::shared_ptr<ChunkHolder> holder;  // the whole sound, which `part` points into
    Mix_Chunk* part = nullptr;            // the rest of the sound from the start position
    int channel = -1;
    double startMs = 0;
    std::uint32_t passBytes = 0;
  };

  std::uint32_t frameSize() const { return static_cast<std::uint32_t>(2 * std::max(channels_, 1)); }
  double bytesToMs(std::uint64_t bytes) const {
    return static_cast<double>(bytes / frameSize()) * 1000.0 / frequency_;
  }
  static int volumeLevel(double volume) {
    return static_cast<int>(std::lround(std::clamp(std::isfinite(volume) ? volume : 0.0, 0.0, 1.0) * MIX_MAX_VOLUME));
  }
  // Pan -1 keeps only the left side, 1 only the right, 0 both at full level.
  static bool applyPan(int channel, double pan) {
    const double p = std::clamp(std::isfinite(pan) ? pan : 0.0, -1.0, 1.0);
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0, 1.0 - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0, 1.0 + p)));
    return Mix_SetPanning(channel, left, right) != 0;
  }

  int freeChannel() const {
    for (int i = 0; i < kChannels; ++i)
      if (g_slots[static_cast<std::size_t>(i)].voice.load() == 0 && !Mix_Playing(i)) return i;
    return -1;
  }

  // The voice's channel while the voice still owns it, else -1.
  int liveChannel(VoiceId v) const {
    auto it = voices_.find(v);
    if (it == voices_.end() || it->second.channel < 0) return -1;
    return g_slots[static_cast<std::size_t>(it->second.channel)].voice.load() == v ? it->second.channel : -1;
  }

  void release(std::map<VoiceId, Voice>::iterator it) {
    // Freeing a chunk halts any channel still on it, under the mixer's lock, so the samples it
    // points into are released only after that.
    if (it->second.part) Mix_FreeChunk(it->second.part);
    voices_.erase(it);
  }

  static void removeFinished(VoiceId v) {
    std::lock_guard<std::mutex> lock(g_finishedMutex);
    g_finished.erase(std::remove(g_finished.begin(), g_finished.end(), v), g_finished.end());
  }

  int frequency_;
  int channels_;
  int blockFrames_;
  StreamId nextStream_ = 0;
  std::map<SoundId, std::shared_ptr<ChunkHolder>> sounds_;
  std::map<VoiceId, Voice> voices_;
  SoundId nextSound_ = 0;
  VoiceId nextVoice_ = 0;
};

}  // namespace

core::Result<std::unique_ptr<AudioBackend>> makeSdlBackend() {
  bool expected = false;
  if (!g_open.compare_exchange_strong(expected, true)) return core::makeError("device", "the sound device is already open");
  auto fail = [](std::string what) {
    g_open.store(false);
    return core::makeError("device", std::move(what));
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
  Mix_Init(MIX_INIT_MP3);
  constexpr int kBlockFrames = 2048;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, kBlockFrames) != 0) {
    std::string why = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(why);
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_S16SYS || frequency <= 0) {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail("unexpected sound device format");
  }
  Mix_AllocateChannels(kChannels);
  g_deviceChannels = channels;
  for (Slot& s : g_slots) s.voice.store(0);
  {
    std::lock_guard<std::mutex> lock(g_mixMutex);
    g_mix.fill(0.0f);
  }
  Mix_ChannelFinished(onChannelFinished);
  Mix_SetPostMix(postMix, nullptr);
  return std::unique_ptr<AudioBackend>(std::make_unique<SdlBackend>(frequency, channels, kBlockFrames));
}

}  // namespace platform::media
