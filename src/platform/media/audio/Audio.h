#pragma once
// The program's sound facility: sounds (loaded from bytes, or waiting for their bytes while a
// download runs) and channels (one play of a sound each). Completions are delivered on the loop,
// in the runtime's I/O pump, never from the device's thread.
//
// The backend is picked once per runtime: silent when the setting "headless" is on, when the
// setting "audio" is "silent", or when the loop runs on a manual clock (a real device cannot keep
// step with program time that jumps); otherwise SDL2_mixer, falling back to silent (logged once)
// when no sound device opens.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Runtime.h"
#include "platform/media/audio/AudioBackend.h"

namespace platform::media {

class Audio;
class Sound;
class Channel;

namespace detail {
struct Engine;
}

// One play of a sound: its position, levels, transform and end. It keeps sounding when nobody
// holds it; stop() ends it at once, and a stopped channel never reports a completion.
class Channel {
 public:
  enum class State { Waiting, Playing, Paused, Ended, Stopped };

  State state() const { return state_; }
  // Playing or paused (or waiting for its sound's bytes).
  bool active() const { return state_ == State::Waiting || state_ == State::Playing || state_ == State::Paused; }
  // Milliseconds into the sound. While waiting: the start position; after the end or a stop:
  // where it was then.
  double position() const;
  double leftPeak() const;   // 0..1
  double rightPeak() const;
  double volume() const { return volume_; }
  double pan() const { return pan_; }

  // Volume 0..1, pan -1 (left) .. 1 (right); errors are the device's.
  core::Result<void> setTransform(double volume, double pan);
  core::Result<void> pause();
  core::Result<void> resume();
  core::Result<void> stop();

  // Runs on the loop when the last pass has ended (not after stop()).
  void setOnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); }
  // A play that waited for its sound's bytes starts only when they land, long after play()
  // returned: this runs then if it could not start, with null when the device had no free
  // channel and with the device's error otherwise. The channel has ended by then.
  void setOnStartFailed(std::function<void(const core::Error*)> fn) { onStartFailed_ = std::move(fn); }

  struct Key;  // only the facility makes channels
  Channel(const Key&, std::weak_ptr<detail::Engine> engine, double startMs, int passes, double volume, double pan);

 private:
  friend class Sound;
  friend class Audio;
  friend struct detail::Engine;

  core::Result<void> startOn(SoundId id, double soundLengthMs);

  std::weak_ptr<detail::Engine> engine_;
  State state_ = State::Waiting;
  VoiceId voice_ = 0;
  double startMs_ = 0;
  int passes_ = 1;
  double volume_ = 1;
  double pan_ = 0;
  double soundLengthMs_ = 0;
  double frozenPosition_ = 0;
  bool pauseWhenStarted_ = false;
  std::function<void()> onComplete_;
  std::function<void(const core::Error*)> onStartFailed_;
};

// A sound of the facility: ready (decoded), loading (channels wait for the bytes) or failed.
class Sound {
 public:
  enum class State { Loading, Ready, Failed };

  ~Sound();
  State state() const { return state_; }
  // Milliseconds of sound decoded so far: 0 while loading or after a failure.
  double length() const { return lengthMs_; }
  std::uint64_t bytesLoaded() const { return bytesLoaded_; }
  std::uint64_t bytesTotal() const { return bytesTotal_; }
  const std::optional<core::Error>& error() const { return error_; }

  // The download has delivered the whole file: decodes it and starts the channels that wait. A
  // decoding error fails the sound (as fail()).
  core::Result<void> complete(const Bytes& bytes);
  // The download failed: the waiting channels end without a completion.
  void fail(core::Error error);

  // One play of `passes` passes (0 = endless) from startMs (clamped to the sound). Returns a null
  // channel when none is free (or the sound has failed), an error when the device failed. On a
  // loading sound the channel waits for the bytes and starts then.
  core::Result<std::shared_ptr<Channel>> play(double startMs = 0, int passes = 1, double volume = 1, double pan = 0);

  struct Key;
  Sound(const Key&, std::weak_ptr<detail::Engine> engine);

 private:
  friend class Audio;
  void endWaiting();

  std::weak_ptr<detail::Engine> engine_;
  State state_ = State::Loading;
  SoundId id_ = 0;
  double lengthMs_ = 0;
  std::uint64_t bytesLoaded_ = 0;
  std::uint64_t bytesTotal_ = 0;
  std::optional<core::Error> error_;
  std::vector<std::shared_ptr<Channel>> waiting_;
};

// Sound written while it plays: a live stream's, in the device's stream format (format()), mixed
// with the voices and the music. Its writer holds it; it falls silent when flushed, closed or
// destroyed, and when the facility closes first, writes go nowhere.
class StreamChannel {
 public:
  struct Key;
  StreamChannel(const Key&, std::weak_ptr<detail::Engine> engine, StreamId id, StreamFormat format, double volume,
                double pan);
  ~StreamChannel();
  StreamChannel(const StreamChannel&) = delete;
  StreamChannel& operator=(const StreamChannel&) = delete;

  const StreamFormat& format() const { return format_; }
  // Interleaved 16-bit frames in format().
  void write(const std::int16_t* interleaved, std::size_t frames);
  void flush();
  void close();
  // Volume 0..1, pan -1 (left) .. 1 (right).
  void setTransform(double volume, double pan);
  double volume() const { return volume_; }
  double pan() const { return pan_; }
  // Frames handed to the mixer since the channel opened.
  std::uint64_t framesWritten() const { return written_; }
  // Milliseconds of sound written and not yet heard, the device's own delay included.
  double delayMs() const;

 private:
  std::weak_ptr<detail::Engine> engine_;
  StreamId id_ = 0;
  StreamFormat format_;
  double volume_ = 1;
  double pan_ = 0;
  std::uint64_t written_ = 0;
};

class Audio {
 public:
  // The runtime must outlive this object.
  Audio(core::Runtime& runtime, std::unique_ptr<AudioBackend> backend);
  explicit Audio(core::Runtime& runtime);  // backend picked as described above
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // One per Runtime::current(), made on first use and ended with that runtime.
  static Audio& shared();
  // The same for a given loop (a stream of that loop's).
  static Audio& shared(core::Runtime& runtime);
  static std::unique_ptr<AudioBackend> pickBackend(core::Runtime& runtime);

  const std::string& backendName() const { return backendName_; }
  // A sound whose bytes are still to come.
  std::shared_ptr<Sound> createSound();
  // A sound from a whole file in memory; error "decode" for bytes that are not a sound we read.
  core::Result<std::shared_ptr<Sound>> loadSound(const Bytes& bytes);
  // The whole mix as the device plays it: kMixSnapshotSize values in -1..1.
  void mixSnapshot(std::vector<float>& out) const;
  // Channels playing or paused on the device.
  std::size_t activeChannels() const;
  // A stream voice, silent until written to.
  std::shared_ptr<StreamChannel> openStream(double volume = 1, double pan = 0);
  // Frames written to stream voices since the facility began: what live streams sent the mixer.
  std::uint64_t streamFramesWritten() const;

  // Delivers the completions the device reported; the runtime's pump calls it every frame.
  void pump();

 private:
  Audio(core::Runtime& runtime, std::unique_ptr<AudioBackend> backend, bool removePumpAtEnd);

  core::Runtime* runtime_;
  core::HookId pump_ = 0;
  bool removePumpAtEnd_ = true;
  std::string backendName_;
  std::shared_ptr<detail::Engine> engine_;
};

}  // namespace platform::media
