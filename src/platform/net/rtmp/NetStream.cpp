/*
 * Plays one stream of a connection: media messages are queued as they arrive and released to the
 * video and audio decoders when a play-out clock, playTs_, reaches their timestamps in
 * milliseconds. handleMessage fills the queues and moves the state from Buffering to Playing once
 * enough is held; step, run by the runtime's pump and after some messages, advances the clock by
 * the elapsed time and releases what is due. Running dry leads back to Buffering, while closing or
 * losing the connection leads to Idle, where media is dropped. Listeners and picture callbacks may
 * destroy the stream, so code that goes on after them first checks a weak reference.
 */
#include "platform/net/rtmp/NetStream.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/media/audio/Audio.h"
#include "platform/media/audio/StreamAudioDecoder.h"
#include "platform/media/video/H264Decoder.h"
#include "platform/net/rtmp/Commands.h"
#include "platform/net/rtmp/NetConnection.h"

namespace platform::net::rtmp {

using core::Value;

// The server's stream id arrives later through created. A play asked for before then is kept in
// playWanted_ and sent when the id comes.
NetStream::NetStream(NetConnection& connection)
    : nc_(core::weakRef(connection)),
      runtime_(connection.runtime()),
      decoder_(std::make_unique<media::video::H264Decoder>()) {
  pump_ = runtime_.addPump([this] { step(); });
  lastStep_ = runtime_.now();
  if (!connection.connected()) {
    core::log::warn("rtmp: a stream on a connection that is not open stays idle");
    return;
  }
  creating_ = true;
  auto alive = core::weakRef(*this);
  // Stream ids belong to one session. An answer that arrives after a reconnect carries a different
  // serial and is ignored, as is one for a stream that has been destroyed.
  std::uint64_t serial = connection.connectionSerial();
  connection.createStream([this, alive, serial](std::uint32_t id) {
    if (!alive || !nc_ || nc_->connectionSerial() != serial) return;
    created(id);
  });
}

// The pump holds a bare this, so it goes first. The connection's pointer to this stream is then
// detached before the server is told to delete the id.
NetStream::~NetStream() {
  runtime_.removePump(pump_);
  if (nc_ && streamId_) {
    nc_->detachStream(streamId_, this);
    nc_->call("deleteStream", nullptr, {Value(static_cast<double>(streamId_))});
  }
}

void NetStream::created(std::uint32_t id) {
  creating_ = false;
  streamId_ = id;
  // Attached before play is sent, so that the stream is registered under its id when the server's
  // answers come.
  nc_->attachStream(id, this);
  if (playWanted_) sendPlay();
}

// The arguments are stored even when no id exists yet, because created sends them later. With an
// id, a repeated play starts afresh through sendPlay.
void NetStream::play(const std::string& name, double start, double length, bool reset) {
  name_ = name;
  start_ = start;
  length_ = length;
  reset_ = reset;
  playWanted_ = true;
  if (streamId_) sendPlay();
}

void NetStream::sendPlay() {
  if (!nc_ || !streamId_) return;
  resetPlayout();
  paused_ = false;
  recorded_ = false;
  // Set before the request goes out, since handleMessage discards media that comes while the state
  // is Idle.
  state_ = State::Buffering;
  // The protocol takes the buffer length in milliseconds, so a bufferTime_ of 0.5 seconds is sent
  // as 500.
  nc_->sendUserControl(UserControlEvent{usercontrol::SetBufferLength, streamId_,
                                        static_cast<std::uint32_t>(bufferTime_ * 1000)});
  nc_->sendStreamCommand(streamId_, "play", {Value(name_), Value(start_), Value(length_), Value(reset_)});
}

void NetStream::silence() {
  if (soundChannel_) soundChannel_->flush();
}

void NetStream::setSoundTransform(const SoundTransform& s) {
  sound_ = s;
  if (soundChannel_) soundChannel_->setTransform(s.volume, s.pan);
}

// Forgets all queued media, clocks, counters and decoder state, but leaves state_ and paused_ to
// the caller. queuedBytes_ must be cleared together with both queues, or the size limit in
// receiveMedia would count bytes no longer held.
void NetStream::resetPlayout() {
  queue_.clear();
  audio_.clear();
  queuedBytes_ = 0;
  waitKeyFrame_ = false;
  shown_.clear();
  newestTs_ = playTs_ = 0;
  starvedMs_ = 0;
  bytesLoaded_ = 0;
  lastStep_ = runtime_.now();
  decoder_->reset();
  decodeErrors_ = 0;
  pictureShown_ = false;
  if (audioDecoder_) audioDecoder_->reset();
  audioErrors_ = 0;
  audioFrames_ = 0;
  silence();
}

// Only play-out stops: media that still arrives is queued, and step returns before moving the
// clock. The flush drops sound already handed to the channel ahead of time.
void NetStream::pause() {
  if (paused_ || state_ == State::Idle) return;
  paused_ = true;
  silence();
  if (nc_ && streamId_) {
    nc_->sendStreamCommand(streamId_, "pause", {Value(true), Value(time() * 1000)});
  }
}

void NetStream::resume() {
  if (!paused_) return;
  paused_ = false;
  // Time since the last step belongs to the pause. Without this the next step would add it to the
  // play-out clock.
  lastStep_ = runtime_.now();
  if (nc_ && streamId_) {
    nc_->sendStreamCommand(streamId_, "pause", {Value(false), Value(time() * 1000)});
  }
}

void NetStream::togglePause() {
  if (paused_) {
    resume();
  } else {
    pause();
  }
}

void NetStream::close() {
  // Read before the fields are cleared, so a second close sends nothing. The stream id is kept,
  // and play can be used again.
  const bool wasPlaying = state_ != State::Idle || playWanted_;
  playWanted_ = false;
  state_ = State::Idle;
  paused_ = false;
  resetPlayout();
  soundChannel_.reset();
  if (wasPlaying && nc_ && streamId_) nc_->sendStreamCommand(streamId_, "closeStream", {});
}

void NetStream::setBufferTime(double seconds) {
  // Written as a negation so that NaN, which fails every comparison, becomes 0 like a negative
  // value.
  if (!(seconds >= 0)) seconds = 0;
  if (seconds == bufferTime_) return;
  bufferTime_ = seconds;
  if (nc_ && streamId_) {
    nc_->sendUserControl(UserControlEvent{usercontrol::SetBufferLength, streamId_,
                                          static_cast<std::uint32_t>(bufferTime_ * 1000)});
  }
}

// While playing, the span runs from the clock to the newest timestamp; otherwise it starts at the
// oldest queued item. With pictures from 1000, sound from 960 and the newest at 1500, buffering
// gives 540, and playing at 1200 gives 300. A clock already past the newest item gives 0.
std::int64_t NetStream::bufferedMs() const {
  if (!mediaQueued()) return 0;
  std::int64_t from = playTs_;
  if (state_ != State::Playing) {
    from = queue_.empty() ? audio_.front().timestamp
           : audio_.empty() ? queue_.front().timestamp
                            : std::min(queue_.front().timestamp, audio_.front().timestamp);
  }
  return std::max<std::int64_t>(0, newestTs_ - from);
}

double NetStream::bufferLength() const { return static_cast<double>(bufferedMs()) / 1000.0; }
double NetStream::liveDelay() const { return live() && state_ != State::Idle ? bufferLength() : 0; }
// A live play that runs behind its first picture is at 0 until play-out reaches it.
double NetStream::time() const { return static_cast<double>(std::max<std::int64_t>(0, playTs_)) / 1000.0; }

double NetStream::currentFPS() const {
  // step alone trims shown_, so entries older than a second may still be there and are filtered
  // out here.
  const std::int64_t since = runtime_.now() - 1000;
  return static_cast<double>(std::count_if(shown_.begin(), shown_.end(), [since](std::int64_t t) { return t > since; }));
}

void NetStream::dispatchStatus(const std::string& code, const std::string& level) {
  NetStatusEvent e(makeStatusInfo(code, level));
  dispatchEvent(e);
}

void NetStream::handleMessage(Message&& m) {
  const auto self = core::weakRef(*this);
  switch (m.type) {
    case msgtype::Video:
    case msgtype::Audio: {
      if (state_ == State::Idle) return;
      bytesLoaded_ += m.payload.size();
      const bool video = m.type == msgtype::Video;
      receiveMedia(video ? queue_ : audio_, m.timestamp, std::move(m.payload));
      if (video && state_ == State::Playing && !pictureShown_) {
        // Play-out that sound alone started jumps to the first picture, which shows at once.
        playTs_ = std::max<std::int64_t>(playTs_, m.timestamp);
        step();
        if (self) holdBackLive();
        return;
      }
      // Play-out starts from a picture: servers send sound from before the first key frame,
      // which would hold that picture back. Sound alone starts it only after a while of no
      // pictures, for a stream that has none.
      const auto wanted = static_cast<std::int64_t>(bufferTime_ * 1000);
      // With a buffer time of 0 the first picture starts play-out at once, as 0 ms held is enough.
      // While no picture is queued, at least kSoundOnlyStartMs of sound is needed, however short
      // the buffer time.
      const bool full = queue_.empty() ? bufferedMs() >= std::max(wanted, kSoundOnlyStartMs) : bufferedMs() >= wanted;
      if (state_ == State::Buffering && full) {
        state_ = State::Playing;
        playTs_ = queue_.empty() ? audio_.front().timestamp : queue_.front().timestamp;
        // The step below then sees almost no elapsed time, so the clock stays at the first picture
        // instead of jumping by the time spent buffering.
        lastStep_ = runtime_.now();
        starvedMs_ = 0;
        // The listener may destroy the stream, hence the check that follows. If it only closes the
        // stream, step finds the state Idle and does nothing.
        dispatchStatus("NetStream.Buffer.Full", "status");
        if (!self) return;
        step();  // the first picture shows at once
        if (self) holdBackLive();
      }
      return;
    }
    case msgtype::DataAmf0:
    case msgtype::DataAmf3: {
      bytesLoaded_ += m.payload.size();
      auto d = decodeData(m);
      if (!d) {
        core::log::warn("rtmp: undecodable data message on a stream: " + d.error().describe());
        return;
      }
      auto it = client.find(d->name);
      if (it == client.end() || !it->second) {
        core::log::debug("rtmp: stream data message \"" + d->name + "\" has no handler");
        return;
      }
      // A copy, because the handler may replace its own entry in client or destroy the stream
      // while it runs.
      ClientMethod method = it->second;
      method(d->args);
      return;
    }
    case msgtype::CommandAmf0:
    case msgtype::CommandAmf3: {
      auto c = decodeCommand(m);
      if (!c) {
        core::log::warn("rtmp: undecodable command on a stream: " + c.error().describe());
        return;
      }
      if (c->name == "onStatus") {
        // The info object is the first argument; a command without arguments may carry it in the
        // command object's place.
        Value info = !c->args.empty() ? c->args[0] : c->commandObject;
        if (!info.isObject()) return;
        const std::string code = info.get("code").toText();
        if (code == "NetStream.Play.StreamNotFound" || code == "NetStream.Play.Failed") {
          // Stopped before the event goes out, so a listener that calls play again is not undone
          // by this reset.
          state_ = State::Idle;
          resetPlayout();
        }
        NetStatusEvent e(info);
        dispatchEvent(e);
        return;
      }
      auto it = client.find(c->name);
      if (it == client.end() || !it->second) {
        core::log::debug("rtmp: stream command \"" + c->name + "\" has no handler");
        return;
      }
      ClientMethod method = it->second;
      method(c->args);
      return;
    }
    default:
      return;
  }
}

// A buffer time above 0 already gives late messages room, so only a live play without one gets
// this slack.
std::int64_t NetStream::liveSlackMs() const { return live() && bufferTime_ == 0 ? kLiveSlackMs : 0; }

void NetStream::holdBackLive() {
  // Runs after the first picture is shown, since a clock set back earlier would hold that picture
  // up too. If the slack were 100, a first picture at 5000 leaves the clock at 4900, and one
  // stamped 5040 is due 140 ms later, leaving room for uneven arrival.
  if (pictureShown_ && state_ == State::Playing) playTs_ -= liveSlackMs();
}

void NetStream::receiveMedia(std::deque<Item>& queue, std::int64_t ts, Bytes&& payload) {
  if (!mediaQueued() && state_ == State::Playing && ts - liveSlackMs() > playTs_ && starvedMs_ > 0) {
    // Play-out waited with nothing to show: it goes on from this message (less the slack of a
    // live play), not from the gap.
    playTs_ = ts - liveSlackMs();
  }
  // A message with an older timestamp must not shrink the measured buffer.
  newestTs_ = std::max(newestTs_, ts);
  queuedBytes_ += payload.size();
  queue.push_back(Item{ts, std::move(payload)});
  // The last remaining message is kept even if it alone exceeds the limit.
  while (queuedBytes_ > kMaxBufferedBytes && queue_.size() + audio_.size() > 1) {
    // The oldest media goes, whichever it is.
    const bool video = !queue_.empty() && (audio_.empty() || queue_.front().timestamp <= audio_.front().timestamp);
    auto& from = video ? queue_ : audio_;
    queuedBytes_ -= from.front().payload.size();
    from.pop_front();
    // Later pictures may build on the dropped one, so release holds them back from the decoder.
    if (video) waitKeyFrame_ = true;
  }
}

void NetStream::handleUserControl(const UserControlEvent& e) {
  if (e.type == usercontrol::StreamIsRecorded) recorded_ = true;
}

void NetStream::connectionClosed() {
  // The id ended with its session. Zero means none and keeps later calls, the destructor included,
  // from sending anything for it.
  streamId_ = 0;
  creating_ = false;
  state_ = State::Idle;
  resetPlayout();
  soundChannel_.reset();
}

void NetStream::connectionGone() {
  connectionClosed();
  // The connection object itself is going away, so the reference is dropped as well.
  nc_.reset();
}

// Decodes one video item already taken off the queue and tells whether a picture came out. With
// show false the picture is still decoded, because later ones may refer to it, but it is not
// presented.
bool NetStream::release(Item& item, bool show) {
  queuedBytes_ -= item.payload.size();
  if (waitKeyFrame_ && !item.payload.empty()) {
    // In an FLV tag with AVC video, a second byte of 0 marks the decoder configuration, without
    // which later pictures cannot be decoded.
    const bool config = item.payload.size() > 1 && item.payload[1] == 0;
    // The upper four bits hold the frame type, where 1 is a key frame: 0x17 gives 1, 0x27 gives 2.
    const bool key = (item.payload[0] >> 4) == 1;
    if (!config && !key) return false;  // the pictures it refers to were dropped
    if (key) waitKeyFrame_ = false;
  }
  bool out = false;
  auto decoded = decoder_->decodeTag(item.payload.data(), item.payload.size(), item.timestamp,
                                     [this, show, &out](const media::video::VideoFrame& f) {
                                       out = true;
                                       videoWidth_ = f.width;
                                       videoHeight_ = f.height;
                                       if (!show) return;
                                       pictureShown_ = true;
                                       pictureFrame_ = runtime_.frameCount();
                                       shown_.push_back(runtime_.now());
                                       if (onVideoFrame) onVideoFrame(f.width, f.height, f.rgba, f.stride);
                                     });
  // At most five failures are logged for each play; resetPlayout starts the count again.
  if (!decoded && decodeErrors_++ < 5) core::log::warn("rtmp: video: " + decoded.error().describe());
  return out;
}

void NetStream::showPictures(bool frameStep) {
  // Between frames nothing is presented, so a picture shown there would only be replaced unseen
  // by the frame's own; the first of a play shows at once all the same.
  if (pictureShown_ && (!frameStep || pictureFrame_ == runtime_.frameCount())) return;
  const auto self = core::weakRef(*this);
  while (!queue_.empty() && queue_.front().timestamp <= playTs_) {
    // A picture is skipped only when it is later than kJitterMs and its successor is due too. If
    // kJitterMs were 40 and the clock 1000, 900 followed by 940 is skipped, but 970 followed by
    // 990 is shown. The last queued picture is never skipped.
    const bool passed = queue_.size() > 1 && queue_[1].timestamp <= playTs_ && queue_.front().timestamp < playTs_ - kJitterMs;
    Item item = std::move(queue_.front());
    queue_.pop_front();
    const bool shown = release(item, !passed) && !passed;
    // One shown picture ends the call, while skipped ones and configuration go on to the next.
    // self is tested first, because the callback may have destroyed the stream and state_ with it.
    if (!self || state_ != State::Playing || shown) return;
  }
}

// The sound channel is opened with the first sound to play, and the decoder is built for its
// frequency and channel count, so decoded samples can be written straight to it.
void NetStream::releaseSound(Item& item) {
  queuedBytes_ -= item.payload.size();
  if (!audioDecoder_) {
    auto& audio = media::Audio::shared(runtime_);
    soundChannel_ = audio.openStream(sound_.volume, sound_.pan);
    const auto& format = soundChannel_->format();
    audioDecoder_ = std::make_unique<media::StreamAudioDecoder>(format.frequency, format.channels);
  } else if (!soundChannel_) {
    // close and connectionClosed give up the channel but keep the decoder, so a later play only
    // needs a new channel.
    soundChannel_ = media::Audio::shared(runtime_).openStream(sound_.volume, sound_.pan);
  }
  auto heard = audioDecoder_->decodeTag(item.payload.data(), item.payload.size(),
                                        [this](const std::int16_t* samples, std::size_t frames) {
                                          soundChannel_->write(samples, frames);
                                          audioFrames_ += frames;
                                        });
  if (!heard && audioErrors_++ < 5) core::log::warn("rtmp: audio: " + heard.error().describe());
}

void NetStream::step() {
  // The first step of a frame is the frame's own (the pumps run first in it); later ones of the
  // same frame number come from a message or from the I/O between frames.
  const bool frameStep = runtime_.frameCount() != steppedFrame_;
  steppedFrame_ = runtime_.frameCount();
  const std::int64_t now = runtime_.now();
  const std::int64_t dt = std::max<std::int64_t>(0, now - lastStep_);
  // Updated even when idle or paused, so that such time is not added to the clock later.
  lastStep_ = now;
  while (!shown_.empty() && shown_.front() <= now - 1000) shown_.pop_front();
  if (state_ != State::Playing || paused_) return;
  const auto self = core::weakRef(*this);
  if (!mediaQueued()) {
    // The clock stands still while both queues are empty. A short gap is only counted, and
    // receiveMedia uses that count to pick up at the next message; from kUnderrunMs on, the stream
    // must fill its buffer again.
    starvedMs_ += dt;
    if (starvedMs_ >= kUnderrunMs) {
      state_ = State::Buffering;
      starvedMs_ = 0;
      dispatchStatus("NetStream.Buffer.Empty", "status");
    }
    return;
  }
  starvedMs_ = 0;
  playTs_ += dt;
  showPictures(frameStep);
  if (!self || state_ != State::Playing) return;
  // Sound goes ahead of play-out by the device's delay, so that it is heard with its picture.
  const double lead = soundChannel_ ? soundChannel_->format().latencyMs : 0;
  // With a latency of 50 ms and the clock at 1000, sound stamped up to 1050 is released now.
  while (!audio_.empty() && static_cast<double>(audio_.front().timestamp) <= static_cast<double>(playTs_) + lead) {
    Item item = std::move(audio_.front());
    audio_.pop_front();
    // The AAC configuration is needed whenever it comes; a late frame is only noise out of step.
    const bool config = item.payload.size() > 1 && (item.payload[0] >> 4) == 10 && item.payload[1] == 0;
    if (!config && item.timestamp < playTs_ - kLateSoundMs) {
      // A dropped item never reaches releaseSound, which otherwise takes its bytes off the total.
      queuedBytes_ -= item.payload.size();
      continue;
    }
    releaseSound(item);
  }
}

}  // namespace platform::net::rtmp
