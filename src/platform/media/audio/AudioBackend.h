#pragma once
// The device side of the sound facility: decoded sounds and the voices that play them. Two
// kinds: SDL2_mixer for a real device, and a silent one that keeps the same states, positions
// and completions on the program clock (headless runs, tests, machines without sound output).
// Everything here is called on the loop's thread; a backend that has threads of its own hands
// their results over through takeFinished().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace platform::media {

using Bytes = std::vector<std::uint8_t>;
using SoundId = std::uint64_t;
using VoiceId = std::uint64_t;  // 0 is never a voice
using StreamId = std::uint64_t;  // 0 is never a stream

// Number of values in a snapshot of the whole mix: 256 frames of the left channel, then 256 of the right.
constexpr std::size_t kMixSnapshotSize = 512;

struct LoadedSound {
  SoundId id = 0;
  double lengthMs = 0;
};

// What stream voices are written in: 16-bit samples, interleaved, at this rate and channel count.
// latencyMs is how long a written sample waits in the device before it is heard, over what is
// queued: a stream that wants its sound heard with its pictures writes that much ahead.
struct StreamFormat {
  int frequency = 44100;
  int channels = 2;
  double latencyMs = 0;
};

// A stream voice holds at most this much sound: more means the device fell behind, and the
// oldest goes, so the sound never drifts away from the pictures it belongs to.
constexpr double kMaxStreamQueueMs = 250;

struct VoiceLevels {
  double left = 0;   // 0..1, the loudest sample of the latest block
  double right = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string name() const = 0;

  // Decodes a whole sound file held in memory (the bytes may be dropped afterwards).
  virtual core::Result<LoadedSound> load(const Bytes& bytes) = 0;
  // Voices still playing the sound keep it until they end.
  virtual void unload(SoundId id) = 0;

  // Starts `passes` passes (0 = endless) from startMs; each repeat starts at startMs again.
  // Volume 0..1, pan -1 (left) .. 1 (right). Returns 0 when no channel is free; an error when the
  // device failed.
  virtual core::Result<VoiceId> start(SoundId id, double startMs, int passes, double volume, double pan) = 0;
  // Stopping, pausing or setting a voice that has already ended is not an error.
  virtual core::Result<void> stop(VoiceId v) = 0;
  virtual core::Result<void> pause(VoiceId v) = 0;
  virtual core::Result<void> resume(VoiceId v) = 0;
  virtual core::Result<void> setVolumePan(VoiceId v, double volume, double pan) = 0;

  // Milliseconds into the sound; a voice that has ended answers the end of its pass.
  virtual double position(VoiceId v) const = 0;
  virtual VoiceLevels peaks(VoiceId v) const = 0;

  // Voices whose last pass ended since the previous call, in the order they ended. Stopped
  // voices never appear here.
  virtual std::vector<VoiceId> takeFinished() = 0;

  // What the device is playing as a whole: kMixSnapshotSize values in -1..1.
  virtual void mixSnapshot(std::vector<float>& out) const = 0;

  // Stream voices: sound written while it plays (a live stream's), mixed after the voices. A
  // backend without them opens none (stream id 0), and what is written to it is dropped.
  virtual StreamFormat streamFormat() const { return {}; }
  virtual StreamId openStream(double /*volume*/, double /*pan*/) { return 0; }
  virtual void writeStream(StreamId, const std::int16_t* /*interleaved*/, std::size_t /*frames*/) {}
  // Drops what is queued: the stream is silent at once.
  virtual void flushStream(StreamId) {}
  virtual void closeStream(StreamId) {}
  virtual void setStreamVolumePan(StreamId, double /*volume*/, double /*pan*/) {}
  // Frames written and not yet played.
  virtual std::size_t streamQueuedFrames(StreamId) const { return 0; }
};

// Silent voices timed by `now` (program milliseconds). maxVoices plays at a time, like a device's channels.
std::unique_ptr<AudioBackend> makeSilentBackend(std::function<std::int64_t()> now, int maxVoices = 32);

// Opens the default sound device through SDL2_mixer; one at a time in the process. Error "device"
// when SDL cannot open audio.
core::Result<std::unique_ptr<AudioBackend>> makeSdlBackend();

}  // namespace platform::media
