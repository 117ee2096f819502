#pragma once
// One stream on a NetConnection: plays a live or recorded stream by name, keeps a play-out
// buffer on the loop clock, decodes H.264 video into RGBA pictures, decodes the sound (AAC, MP3,
// Nellymoser, Speex, ADPCM, PCM, G.711) into the sound facility's mixer and hands the stream's
// data messages (onMetaData, onCuePoint, onPlayStatus, ...) by name to `client`.
//
// Sound and pictures leave the buffer by the same play-out clock; sound goes early by the
// device's own delay, so that it is heard when its picture shows, and sound that play-out has
// already passed is dropped, not played late. Pictures show on the loop's frames, one a frame:
// a picture due when the frame before already showed one waits for the next frame rather than
// replace that one unseen, so a stream as fast as the loop whose pictures fall due out of step
// with its frames (or arrive in bursts) still shows a new picture on every frame. A picture more
// than kJitterMs behind play-out is passed over (decoded, not shown) once a later one is due, so
// that the wait stays that short when pictures come faster than frames. A live play without a
// buffer runs kLiveSlackMs behind its pictures once the first has shown at once, so that a
// picture that comes a little late still shows in its turn. Pausing, closing, playing anew and losing the
// connection silence it at once. A stream without sound opens no voice in the mixer.
//
// Status events ("netStatus") carry the server's codes ("NetStream.Play.Start",
// "NetStream.Play.StreamNotFound", "NetStream.Pause.Notify", ...) and the buffer's own:
// "NetStream.Buffer.Full" when the buffer first holds bufferTime of media (or any media with a
// buffer time of 0) and play-out starts, "NetStream.Buffer.Empty" when play-out ran dry for a
// while and waits to fill again.
//
// The stream is created on the server as soon as it is made on a connected connection; a play
// asked for before that waits for it. Listeners and the client's handlers may destroy the stream.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Runtime.h"
#include "platform/core/WeakRef.h"
#include "platform/net/rtmp/Chunks.h"
#include "platform/net/rtmp/NetStatus.h"

namespace platform::media {
class StreamAudioDecoder;
class StreamChannel;
}  // namespace platform::media
namespace platform::media::video {
class H264Decoder;
}

namespace platform::net::rtmp {

class NetConnection;

struct SoundTransform {
  double volume = 1;
  double pan = 0;
};

class NetStream : public core::EventDispatcher {
 public:
  // Play-out that finds nothing to show for this long counts as a run dry.
  static constexpr std::int64_t kUnderrunMs = 1000;
  // A server that sends far ahead of play-out (or on through a pause) cannot grow the buffer
  // past this: the oldest media goes, and pictures wait for the next key frame.
  static constexpr std::size_t kMaxBufferedBytes = 32u << 20;
  // How far behind play-out a picture may show (three pictures of a 30-a-second stream).
  static constexpr std::int64_t kJitterMs = 100;
  // A live stream played without a buffer runs this far behind its newest picture once the first
  // has shown: a picture that reaches us a little after its time still finds its frame, instead
  // of leaving one frame without a new picture. Sound keeps the same clock, so both stay in step.
  static constexpr std::int64_t kLiveSlackMs = 50;

  explicit NetStream(NetConnection& connection);
  ~NetStream() override;

  // start -2: the live stream of that name, else the recorded one; -1: live only; >= 0: recorded
  // from that second. length -1: to the end.
  void play(const std::string& name, double start = -2, double length = -1, bool reset = true);
  void pause();
  void resume();
  void togglePause();
  void close();  // stops playing; the stream may play again

  double bufferTime() const { return bufferTime_; }
  void setBufferTime(double seconds);
  double bufferLength() const;  // seconds of media received and not yet played
  double bytesLoaded() const { return static_cast<double>(bytesLoaded_); }
  double bytesTotal() const { return static_cast<double>(bytesLoaded_); }  // live: what arrived so far
  double currentFPS() const;    // pictures shown in the last second of loop time
  double liveDelay() const;     // seconds of a live stream waiting in the buffer
  double time() const;          // the play-out position, seconds of stream time

  int videoWidth() const { return videoWidth_; }
  int videoHeight() const { return videoHeight_; }
  bool paused() const { return paused_; }
  std::uint32_t streamId() const { return streamId_; }
  const std::string& streamName() const { return name_; }

  const SoundTransform& soundTransform() const { return sound_; }
  void setSoundTransform(const SoundTransform& s);
  // Frames of the stream's sound handed to the mixer since the play began.
  std::uint64_t audioFramesMixed() const { return audioFrames_; }
  // Sound that play-out passed by more than this before it could be written is dropped.
  static constexpr std::int64_t kLateSoundMs = 100;
  // A stream that sends only sound starts playing once this much of it waits.
  static constexpr std::int64_t kSoundOnlyStartMs = 500;

  // Data messages by name.
  ClientObject client;
  // Every decoded picture: RGBA rows of `stride` bytes, valid during the call.
  std::function<void(int width, int height, const std::uint8_t* rgba, int stride)> onVideoFrame;

  // From the connection.
  void handleMessage(Message&& m);
  void handleUserControl(const UserControlEvent& e);
  void connectionClosed();  // the stream id is gone with the connection
  void connectionGone();    // the connection object itself is gone

 private:
  enum class State { Idle, Buffering, Playing };
  struct Item {
    std::int64_t timestamp;
    Bytes payload;
  };

  void created(std::uint32_t id);
  void sendPlay();
  void step();
  void showPictures(bool frameStep);
  // Decodes a picture; true when one came out and, with `show`, was handed on.
  bool release(Item& item, bool show);
  void releaseSound(Item& item);
  std::int64_t liveSlackMs() const;
  void holdBackLive();  // once the first picture of a live play has shown
  void receiveMedia(std::deque<Item>& queue, std::int64_t timestamp, Bytes&& payload);
  bool mediaQueued() const { return !queue_.empty() || !audio_.empty(); }
  void silence();
  void resetPlayout();
  std::int64_t bufferedMs() const;
  void dispatchStatus(const std::string& code, const std::string& level);
  bool live() const { return start_ == -1 || (start_ < 0 && !recorded_); }

  core::WeakRef<NetConnection> nc_;  // null once the connection has gone
  core::Runtime& runtime_;
  core::HookId pump_ = 0;
  std::uint32_t streamId_ = 0;
  bool creating_ = false;
  bool playWanted_ = false;
  std::string name_;
  double start_ = -2;
  double length_ = -1;
  bool reset_ = true;
  double bufferTime_ = 0.1;
  bool paused_ = false;
  bool recorded_ = false;
  State state_ = State::Idle;
  std::deque<Item> queue_;   // pictures
  std::deque<Item> audio_;   // sound
  std::size_t queuedBytes_ = 0;  // of both queues
  bool waitKeyFrame_ = false;
  std::int64_t newestTs_ = 0;
  std::int64_t playTs_ = 0;
  std::int64_t lastStep_ = 0;
  std::uint64_t steppedFrame_ = 0;  // the loop's frame number at the last step
  std::uint64_t pictureFrame_ = 0;  // the loop's frame of the last picture shown
  std::int64_t starvedMs_ = 0;
  std::deque<std::int64_t> shown_;  // loop times of the pictures of the last second
  std::uint64_t bytesLoaded_ = 0;
  int videoWidth_ = 0;
  int videoHeight_ = 0;
  SoundTransform sound_;
  std::unique_ptr<media::video::H264Decoder> decoder_;
  int decodeErrors_ = 0;
  bool pictureShown_ = false;  // since the play began
  std::unique_ptr<media::StreamAudioDecoder> audioDecoder_;  // made with the first sound
  std::shared_ptr<media::StreamChannel> soundChannel_;
  std::uint64_t audioFrames_ = 0;
  int audioErrors_ = 0;
};

}  // namespace platform::net::rtmp
