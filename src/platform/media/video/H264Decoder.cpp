/*
 * Turns H.264 tag bodies into RGBA pictures, handed to a callback while the decoding call is still
 * running. A tag is parsed into a configuration record, a coded picture or an end-of-sequence
 * signal; the record has to come first, since it opens the libavcodec context the other two work
 * on. Coded data goes in as one packet, then the decoder is emptied of whatever it has finished,
 * so one call may yield no picture or several. One frame, one scaler and one pixel buffer are
 * reused from picture to picture.
 */
#include "platform/media/video/H264Decoder.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace platform::media::video {

namespace {

core::Error avError(const std::string& what, int rc) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(rc, text, sizeof text);
  return core::makeError("video", what + ": " + text);
}

// A configuration record larger than this is not a real one.
constexpr std::size_t kMaxConfigBytes = 64 * 1024;

}  // namespace

struct H264Decoder::Impl {
  AVCodecContext* ctx = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  // Overwritten by each picture, even within one call, so a sink that wants to keep pixels has to
  // copy them.
  std::vector<std::uint8_t> rgba;
  int width = 0;
  int height = 0;
  int stride = 0;

  ~Impl() { close(); }

  // Also cleans up after a half-finished open(), so any pointer may be null here. The avcodec and
  // avutil calls null the pointer they are given; sws_freeContext does not, hence the assignment
  // after it. The size and pixels of the last picture stay.
  void close() {
    if (ctx) avcodec_free_context(&ctx);
    if (frame) av_frame_free(&frame);
    if (packet) av_packet_free(&packet);
    if (sws) sws_freeContext(sws);
    sws = nullptr;
  }

  core::Result<void> open(const std::uint8_t* extra, std::size_t size) {
    close();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec) return core::makeError("video", "libavcodec has no H.264 decoder");
    ctx = avcodec_alloc_context3(codec);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!ctx || !frame || !packet) {
      close();
      return core::makeError("video", "out of memory");
    }
    // libavcodec frees extradata along with the context, so it has to come from the av_malloc
    // family. The zeroed padding is there because its bit readers may read past the end.
    ctx->extradata = static_cast<std::uint8_t*>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!ctx->extradata) {
      close();
      return core::makeError("video", "out of memory");
    }
    std::memcpy(ctx->extradata, extra, size);
    ctx->extradata_size = static_cast<int>(size);
    // One thread, the loop's: frame threads would hold pictures back by a frame per thread,
    // which a live picture cannot afford, and slice threads (one per core by default) cost a
    // dealer's picture three times the processor time of decoding it alone, and each call waits
    // for the last of them to be scheduled, which on a busy machine makes the frame late.
    ctx->thread_count = 1;
    ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
    int rc = avcodec_open2(ctx, codec, nullptr);
    if (rc < 0) {
      close();
      return avError("cannot open the H.264 decoder", rc);
    }
    return {};
  }

  // Takes pictures out until libavcodec wants more input (EAGAIN) or has ended after a drain
  // (EOF); both are the normal way out. On an error the count of pictures already delivered is
  // lost to the caller.
  core::Result<int> receive(const FrameSink& sink) {
    int produced = 0;
    for (;;) {
      int rc = avcodec_receive_frame(ctx, frame);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return produced;
      if (rc < 0) return avError("H.264 decode", rc);
      auto delivered = deliver(sink);
      av_frame_unref(frame);
      if (!delivered) return delivered.error();
      ++produced;
    }
  }

  core::Result<void> deliver(const FrameSink& sink) {
    const int w = frame->width;
    const int h = frame->height;
    if (w <= 0 || h <= 0) return core::makeError("video", "picture without a size");
    // Reuses the scaler while size and pixel format stay the same and replaces it when they change
    // mid-stream, which is why both are taken from the frame.
    sws = sws_getCachedContext(sws, w, h, static_cast<AVPixelFormat>(frame->format), w, h, AV_PIX_FMT_RGBA,
                               SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws) return core::makeError("video", "no conversion from the decoded pixel format");
    width = w;
    height = h;
    // Four bytes a pixel and no row padding: 1280x720 gives a stride of 5120 and a buffer of
    // 3,686,400 bytes.
    stride = w * 4;
    rgba.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h));
    std::uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, h, dst, dstStride);
    if (sink) {
      VideoFrame out;
      out.width = w;
      out.height = h;
      out.rgba = rgba.data();
      out.stride = stride;
      out.timestamp = frame->best_effort_timestamp == AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
      sink(out);
    }
    return {};
  }
};

H264Decoder::H264Decoder() : impl_(std::make_unique<Impl>()) {}
H264Decoder::~H264Decoder() = default;

// Failures in open() end with the context closed, so a context found here is one that opened
// successfully.
bool H264Decoder::configured() const { return impl_->ctx != nullptr; }
int H264Decoder::width() const { return impl_->width; }
int H264Decoder::height() const { return impl_->height; }

void H264Decoder::reset() {
  impl_->close();
  impl_->width = impl_->height = impl_->stride = 0;
  impl_->rgba.clear();
}

core::Result<void> H264Decoder::configure(const std::uint8_t* avcc, std::size_t size) {
  // Checked before open() closes anything, so a refused record leaves a running decoder as it was.
  // The first byte is the record's version.
  if (size < 7 || size > kMaxConfigBytes || avcc[0] != 1) {
    return core::makeError("video", "not an AVC decoder configuration record");
  }
  return impl_->open(avcc, size);
}

core::Result<int> H264Decoder::decode(const std::uint8_t* data, std::size_t size, std::int64_t timestamp,
                                      const FrameSink& sink) {
  if (!impl_->ctx) return core::makeError("video", "picture data before the decoder configuration");
  // libavcodec takes an empty packet as the end of the stream, so it must not get one here.
  if (size == 0) return 0;
  if (size > static_cast<std::size_t>(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE)) {
    return core::makeError("video", "picture data too large");
  }
  AVPacket* pkt = impl_->packet;
  int rc = av_new_packet(pkt, static_cast<int>(size));
  if (rc < 0) return avError("packet", rc);
  std::memcpy(pkt->data, data, size);
  pkt->pts = pkt->dts = timestamp;
  rc = avcodec_send_packet(impl_->ctx, pkt);
  av_packet_unref(pkt);
  if (rc < 0 && rc != AVERROR(EAGAIN)) {
    // A damaged access unit: the pictures before it are still worth having.
    auto produced = impl_->receive(sink);
    (void)produced;
    return avError("H.264 decode", rc);
  }
  return impl_->receive(sink);
}

core::Result<int> H264Decoder::drain(const FrameSink& sink) {
  if (!impl_->ctx) return 0;
  // A null packet starts the drain; AVERROR_EOF only says that one was already under way.
  int rc = avcodec_send_packet(impl_->ctx, nullptr);
  if (rc < 0 && rc != AVERROR_EOF) return avError("H.264 drain", rc);
  auto produced = impl_->receive(sink);
  // A drained decoder refuses new packets until it is flushed; after this, decoding can go on
  // under the same configuration.
  avcodec_flush_buffers(impl_->ctx);
  return produced;
}

core::Result<int> H264Decoder::decodeTag(const std::uint8_t* data, std::size_t size, std::int64_t timestamp,
                                         const FrameSink& sink) {
  if (size < 1) return core::makeError("video", "empty video tag");
  // 0x17 splits into frame type 1 and codec 7. 0x57 is a command frame, which returns below even
  // when it is the tag's only byte.
  const std::uint8_t codec = data[0] & 0x0f;
  const std::uint8_t frameType = data[0] >> 4;
  if (codec != kCodecAvc) return core::makeError("video", "video codec " + std::to_string(codec) + " is not H.264");
  if (frameType == 5) return 0;  // a command frame carries no picture
  if (size < 5) return core::makeError("video", "short AVC video tag");
  const std::uint8_t packetType = data[1];
  std::int32_t composition = (data[2] << 16) | (data[3] << 8) | data[4];
  // Sign-extends the 24 bits: bytes FF FF D8 make 16777176, less 16777216 is -40, so the picture
  // is shown 40 units before the tag's timestamp.
  if (composition & 0x800000) composition -= 0x1000000;
  switch (packetType) {
    case 0: {
      auto r = configure(data + 5, size - 5);
      if (!r) return r.error();
      return 0;
    }
    case 1:
      return decode(data + 5, size - 5, timestamp + composition, sink);
    case 2:
      return drain(sink);
    default:
      return core::makeError("video", "unknown AVC packet type " + std::to_string(packetType));
  }
}

}  // namespace platform::media::video
