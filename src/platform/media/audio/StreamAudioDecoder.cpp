/*
 * Turns FLV audio tag bodies into 16-bit interleaved samples. decodeTag() reads the leading byte,
 * opens a codec when the current one does not fit it, and sends the remaining bytes as one packet;
 * receive() then drains the decoded frames through the resampler into the sink. The codec and
 * resampler live in Impl between tags, so tags have to come in stream order, and AAC data needs a
 * configuration tag before it. After reset() an AAC stream needs that configuration again.
 */
#include "platform/media/audio/StreamAudioDecoder.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

namespace platform::media {

namespace {

core::Error avError(const std::string& what, int rc) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(rc, text, sizeof text);
  return core::makeError("audio", what + ": " + text);
}

// An AudioSpecificConfig is a few bytes; anything near this is no real one.
constexpr std::size_t kMaxConfigBytes = 256;

// An id of AV_CODEC_ID_NONE, the default, marks a format byte with no codec; open() turns it into
// an error and supported() into false.
struct CodecChoice {
  AVCodecID id = AV_CODEC_ID_NONE;
  int rate = 0;
  int channels = 0;
};

// What an FLV sound byte names. The rate and channel bits are hints for the codecs that carry
// their own (AAC, MP3) and the truth for the raw ones.
CodecChoice codecFor(std::uint8_t soundByte) {
  // The byte holds format (4 bits), rate index (2), sample width (1) and stereo (1). For example
  // 0x2F gives format 2, index 3 for 44100 Hz, 16 bits and two channels, while 0x32 gives format
  // 3, index 0 for 5512 Hz, 16 bits and mono.
  static constexpr int kRates[4] = {5512, 11025, 22050, 44100};
  const int format = soundByte >> 4;
  const int rate = kRates[(soundByte >> 2) & 3];
  const bool wide = (soundByte >> 1) & 1;
  const int channels = (soundByte & 1) ? 2 : 1;
  switch (format) {
    case StreamAudioDecoder::kPcmPlatform:  // every machine we build for is little-endian
    case StreamAudioDecoder::kPcmLittle: return {wide ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_PCM_U8, rate, channels};
    case StreamAudioDecoder::kAdpcm: return {AV_CODEC_ID_ADPCM_SWF, rate, channels};
    case StreamAudioDecoder::kMp3: return {AV_CODEC_ID_MP3, rate, channels};
    case StreamAudioDecoder::kMp3_8k: return {AV_CODEC_ID_MP3, 8000, channels};
    // Formats with a fixed rate or channel count ignore the matching bits of the byte.
    case StreamAudioDecoder::kNelly16k: return {AV_CODEC_ID_NELLYMOSER, 16000, 1};
    case StreamAudioDecoder::kNelly8k: return {AV_CODEC_ID_NELLYMOSER, 8000, 1};
    case StreamAudioDecoder::kNelly: return {AV_CODEC_ID_NELLYMOSER, rate, 1};
    case StreamAudioDecoder::kAlaw: return {AV_CODEC_ID_PCM_ALAW, 8000, 1};
    case StreamAudioDecoder::kMulaw: return {AV_CODEC_ID_PCM_MULAW, 8000, 1};
    case StreamAudioDecoder::kAac: return {AV_CODEC_ID_AAC, rate, channels};
    case StreamAudioDecoder::kSpeex: return {AV_CODEC_ID_SPEEX, 16000, 1};
    default: return {};
  }
}

}  // namespace

struct StreamAudioDecoder::Impl {
  AVCodecContext* ctx = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwrContext* swr = nullptr;
  int soundByte = -1;  // the tag byte the decoder was opened for
  // The input format the resampler was set up for.
  int swrFormat = -1, swrRate = 0, swrChannels = 0;
  AVChannelLayout outLayout{};
  std::vector<std::int16_t> out;

  ~Impl() {
    close();
    av_channel_layout_uninit(&outLayout);
  }

  // Can be called in any state, also on a half-opened decoder. The free functions null the
  // pointers, and freeing the context frees its extradata too. A soundByte of -1 equals no tag
  // byte, so the next tag other than AAC data reopens the codec.
  void close() {
    if (ctx) avcodec_free_context(&ctx);
    if (frame) av_frame_free(&frame);
    if (packet) av_packet_free(&packet);
    if (swr) swr_free(&swr);
    soundByte = -1;
    swrFormat = -1;
  }

  core::Result<void> open(std::uint8_t byte, const std::uint8_t* extra, std::size_t extraSize) {
    close();
    const CodecChoice choice = codecFor(byte);
    const AVCodec* codec = choice.id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(choice.id);
    if (!codec) return core::makeError("audio", "sound format " + std::to_string(byte >> 4) + " has no decoder here");
    ctx = avcodec_alloc_context3(codec);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!ctx || !frame || !packet) {
      close();
      return core::makeError("audio", "out of memory");
    }
    ctx->sample_rate = choice.rate;
    av_channel_layout_default(&ctx->ch_layout, choice.channels);
    if (extraSize > 0) {
      // libavcodec frees this buffer with the context, so it has to come from the av_malloc
      // family, and its parsers may read past the end, hence the zeroed padding.
      ctx->extradata = static_cast<std::uint8_t*>(av_mallocz(extraSize + AV_INPUT_BUFFER_PADDING_SIZE));
      if (!ctx->extradata) {
        close();
        return core::makeError("audio", "out of memory");
      }
      std::memcpy(ctx->extradata, extra, extraSize);
      ctx->extradata_size = static_cast<int>(extraSize);
    }
    const int rc = avcodec_open2(ctx, codec, nullptr);
    if (rc < 0) {
      close();
      return avError("cannot open the sound decoder", rc);
    }
    // Set only once the codec is open, so a failed open never passes for a match in decodeTag().
    soundByte = byte;
    return {};
  }

  // Makes swr fit the decoded frame. It goes by the frame's own format and not by the tag byte,
  // since codecs such as AAC may decode to another rate or channel count than the byte names.
  core::Result<void> resampler(const AVFrame& f, int outRate, int outChannels) {
    const int channels = f.ch_layout.nb_channels;
    if (channels <= 0 || f.sample_rate <= 0) return core::makeError("audio", "decoded sound without a format");
    // Keeping the resampler while the input is unchanged also keeps the samples it holds back, so
    // consecutive frames join without a gap. The output rate and channels need no check because
    // they are fixed for the decoder's lifetime.
    if (swr && f.format == swrFormat && f.sample_rate == swrRate && channels == swrChannels) return {};
    if (swr) swr_free(&swr);
    AVChannelLayout in{};
    // A frame may give a channel count without an order; the default layout for that count stands
    // in.
    if (f.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&in, channels);
    else if (av_channel_layout_copy(&in, &f.ch_layout) < 0) return core::makeError("audio", "out of memory");
    av_channel_layout_uninit(&outLayout);
    av_channel_layout_default(&outLayout, outChannels);
    int rc = swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, outRate, &in, static_cast<AVSampleFormat>(f.format),
                                 f.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    if (rc >= 0) rc = swr_init(swr);
    if (rc < 0) {
      swr_free(&swr);
      return avError("cannot resample the stream's sound", rc);
    }
    swrFormat = f.format;
    swrRate = f.sample_rate;
    swrChannels = channels;
    return {};
  }

  // One packet can yield no frame or several, so this loops until the decoder asks for more input.
  // That leaves it ready to accept the next packet.
  core::Result<std::size_t> receive(int outRate, int outChannels, const SampleSink& sink) {
    std::size_t produced = 0;
    for (;;) {
      const int rc = avcodec_receive_frame(ctx, frame);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return produced;
      if (rc < 0) return avError("sound decode", rc);
      auto ready = resampler(*frame, outRate, outChannels);
      if (!ready) {
        av_frame_unref(frame);
        return ready.error();
      }
      // An upper bound that includes samples held back from earlier frames; swr_convert() returns
      // the count really written, which may be smaller or zero.
      const int room = swr_get_out_samples(swr, frame->nb_samples);
      if (room > 0) {
        out.resize(static_cast<std::size_t>(room) * static_cast<std::size_t>(outChannels));
        auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
        const int n = swr_convert(swr, &dst, room, const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
        if (n < 0) {
          av_frame_unref(frame);
          return avError("resample", n);
        }
        if (n > 0 && sink) sink(out.data(), static_cast<std::size_t>(n));
        produced += static_cast<std::size_t>(std::max(n, 0));
      }
      av_frame_unref(frame);
    }
  }
};

// A frequency of zero or less becomes 44100, and any channel count other than 1 becomes 2.
StreamAudioDecoder::StreamAudioDecoder(int frequency, int channels)
    : frequency_(frequency > 0 ? frequency : 44100), channels_(channels == 1 ? 1 : 2), impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
StreamAudioDecoder::~StreamAudioDecoder() = default;

void StreamAudioDecoder::reset() { impl_->close(); }

bool StreamAudioDecoder::supported(int flvFormat) {
  if (flvFormat < 0 || flvFormat > 15) return false;
  // The low bits 0x0e stand for 44100 Hz, 16-bit, mono, so for linear PCM the question is about
  // the 16-bit decoder.
  const CodecChoice c = codecFor(static_cast<std::uint8_t>(flvFormat << 4 | 0x0e));
  return c.id != AV_CODEC_ID_NONE && avcodec_find_decoder(c.id) != nullptr;
}

core::Result<std::size_t> StreamAudioDecoder::decodeTag(const std::uint8_t* data, std::size_t size, const SampleSink& sink) {
  if (!data || size < 1) return core::makeError("audio", "empty audio tag");
  const std::uint8_t byte = data[0];
  const bool aac = (byte >> 4) == kAac;
  const std::uint8_t* body = data + 1;
  std::size_t bodySize = size - 1;
  if (aac) {
    if (size < 2) return core::makeError("audio", "short AAC audio tag");
    body = data + 2;
    bodySize = size - 2;
    // A configuration tag reopens the decoder, even if nothing changed, and yields no frames.
    if (data[1] == 0) {
      if (bodySize < 2 || bodySize > kMaxConfigBytes) return core::makeError("audio", "not an AAC configuration");
      auto r = impl_->open(byte, body, bodySize);
      if (!r) return r.error();
      return std::size_t{0};
    }
    if (data[1] != 1) return core::makeError("audio", "unknown AAC packet type " + std::to_string(data[1]));
    // Only the format is compared for AAC, as reopening on changed rate or channel bits would lose
    // the configuration. The other formats compare the whole byte.
    if (!impl_->ctx || (impl_->soundByte >> 4) != kAac) return core::makeError("audio", "AAC data before its configuration");
  } else if (!impl_->ctx || impl_->soundByte != byte) {
    if (auto r = impl_->open(byte, nullptr, 0); !r) return r.error();
  }
  // The codec may have been opened above, but an empty packet carries no sound for libavcodec, so
  // none is sent.
  if (bodySize == 0) return std::size_t{0};
  // Keeps the size within int, with room for the padding av_new_packet() adds.
  if (bodySize > static_cast<std::size_t>(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE)) {
    return core::makeError("audio", "audio tag too large");
  }
  AVPacket* pkt = impl_->packet;
  int rc = av_new_packet(pkt, static_cast<int>(bodySize));
  if (rc < 0) return avError("packet", rc);
  std::memcpy(pkt->data, body, bodySize);
  rc = avcodec_send_packet(impl_->ctx, pkt);
  // Drops only our reference; the decoder keeps its own to whatever it still needs.
  av_packet_unref(pkt);
  if (rc < 0 && rc != AVERROR(EAGAIN)) {
    // A damaged frame: what was decoded before it still plays.
    auto produced = impl_->receive(frequency_, channels_, sink);
    (void)produced;
    return avError("sound decode", rc);
  }
  return impl_->receive(frequency_, channels_, sink);
}

}  // namespace platform::media
