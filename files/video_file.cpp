/*
 * Encodes bottom-up RGB frames into an MP4, WebM or GIF through FFmpeg, writing by way of a safe
 * save. Opening builds the muxer, codec and output callbacks, then the frame buffers. Each added
 * frame is flipped and padded, then either converted to YUV and encoded or, for GIF, queued in a
 * filter graph that needs all frames before it can choose the palette. Packets pass through the
 * muxer to the callbacks and so to the file. The order is open, add exactly frameCount times, then
 * finish, which commits; after a failure, add and finish refuse until a new open.
 */
#include "files/video_encoding.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/safe_save.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// A GIF's clock counts hundredths: frame k starts at floor(2.5 k), so the
// delays run 2, 3, 2, 3, ...
int64_t gifTime(int frame) { return static_cast<int64_t>(frame) * 5 / 2; }

// The codecs' constant-quality scale for a JPEG-like quality: 100 the best
// the scale has short of lossless (which browsers' H.264 profiles lack), 1
// the worst.
int constantQuality(int quality, int worst) {
  // A smaller result means better quality. With worst 51, quality 100 gives 0, raised to 1; 90
  // gives 10 * 51 / 99 = 5.15, so 5; and 1 gives 51.
  const int q = std::clamp(quality, 1, 100);
  return std::max(1, static_cast<int>(std::lround((100.0 - q) * worst / 99.0)));
}

}  // namespace

namespace {

// The state of one output file. The output callbacks get its address as their opaque pointer, so
// it must not move while io exists.
struct Encoder {
  ~Encoder() {
    // avio_context_free leaves the buffer alone, so it is freed first, and through io because the
    // library may have replaced the one openMuxer allocated. The other calls accept null, so a
    // half-opened encoder is destroyed the same way.
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
    avformat_free_context(muxer);
    avcodec_free_context(&codec);
    avfilter_graph_free(&graph);
    sws_freeContext(scaler);
    av_frame_free(&rgb);
    av_frame_free(&yuv);
    av_frame_free(&filtered);
    av_packet_free(&packet);
  }

  // Records a library failure; the system's errno when the file's writes
  // failed, else the library's own words.
  bool fail(int status, const char* what) {
    // The first failure wins; later ones leave error and reason as they are. When writeError is
    // set, only error is filled and reason stays empty.
    if (error == 0 && reason.empty()) {
      if (writeError != 0) {
        error = writeError;
      } else {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(status, text, sizeof text);
        reason = std::string(what) + " (" + text + ")";
      }
    }
    failed = true;
    return false;
  }
  bool fail(const char* why) {
    if (error == 0 && reason.empty()) reason = why;
    failed = true;
    return false;
  }

  static int writeOut(void* opaque, uint8_t* data, int size) {
    Encoder* e = static_cast<Encoder*>(opaque);
    // Cleared first so that a short write which sets no errno is reported as EIO rather than as a
    // stale code or 0, which would not read as an error.
    errno = 0;
    if (std::fwrite(data, 1, static_cast<std::size_t>(size), e->save.stream()) !=
        static_cast<std::size_t>(size)) {
      e->writeError = errno ? errno : EIO;
      return AVERROR(e->writeError);
    }
    return size;
  }

  // The muxers go back to fill in sizes (MP4's boxes, WebM's cues).
  // A seek flushes the stream's buffer, so it fails as a write does.
  static int64_t seekOut(void* opaque, int64_t offset, int whence) {
    Encoder* e = static_cast<Encoder*>(opaque);
    std::FILE* file = e->save.stream();
    const auto failed = [e] {
      e->writeError = errno ? errno : EIO;
      return AVERROR(e->writeError);
    };
    errno = 0;
    // A size query must not move the position, so this goes to the end, reads the offset and
    // returns to where it was.
    if (whence & AVSEEK_SIZE) {
      const off_t here = ftello(file);
      if (here < 0 || fseeko(file, 0, SEEK_END) != 0) return failed();
      const off_t size = ftello(file);
      if (fseeko(file, here, SEEK_SET) != 0) return failed();
      return size;
    }
    // AVSEEK_FORCE is FFmpeg's own flag and means nothing to fseeko, so it is masked off. fseeko
    // reports only success, so ftello supplies the new offset that the caller expects.
    if (fseeko(file, offset, whence & ~AVSEEK_FORCE) != 0) return failed();
    return ftello(file);
  }

  // Needs muxer and the stored size to be set already.
  bool openCodec(int quality) {
    const char* name = format == VideoFormat::Mp4    ? "libx264"
                       : format == VideoFormat::WebM ? "libvpx-vp9"
                                                     : "gif";
    const AVCodec* found = avcodec_find_encoder_by_name(name);
    if (!found) return fail((std::string("this FFmpeg has no ") + name + " encoder").c_str());
    codec = avcodec_alloc_context3(found);
    if (!codec) return fail(AVERROR(ENOMEM), "no encoder");
    codec->width = storedWidth;
    codec->height = storedHeight;
    codec->sample_aspect_ratio = {1, 1};
    codec->framerate = {kVideoFramesPerSecond, 1};
    // The unit of every pts sent to the codec: hundredths for GIF, matching gifTime, and one frame
    // for the others, so add() can use the frame index directly.
    codec->time_base = format == VideoFormat::Gif ? AVRational{1, 100}
                                                  : AVRational{1, kVideoFramesPerSecond};
    codec->pix_fmt = format == VideoFormat::Gif ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_YUV420P;
    if (format != VideoFormat::Gif) {
      // swscale's conversion: BT.601 matrix, studio range; sRGB-like primaries.
      codec->colorspace = AVCOL_SPC_SMPTE170M;
      codec->color_range = AVCOL_RANGE_MPEG;
      codec->color_primaries = AVCOL_PRI_BT709;
      codec->color_trc = AVCOL_TRC_BT709;
    }
    // Such containers keep the codec's headers once in their own header, and the encoder has to
    // know that before avcodec_open2.
    if (muxer->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (format == VideoFormat::Mp4) {
      av_dict_set_int(&options, "crf", constantQuality(quality, 51), 0);
      // Flat colours and hard edges: the cartoon tuning keeps them.
      av_dict_set(&options, "tune", "animation", 0);
      av_dict_set(&options, "preset", "fast", 0);
    } else if (format == VideoFormat::WebM) {
      codec->bit_rate = 0;  // constant quality alone
      av_dict_set_int(&options, "crf", constantQuality(quality, 63), 0);
      av_dict_set(&options, "deadline", "good", 0);
      av_dict_set(&options, "cpu-used", "4", 0);
      av_dict_set(&options, "row-mt", "1", 0);
    }
    // avcodec_open2 leaves the entries it did not use in the dictionary, so it is freed on success
    // and failure alike.
    const int opened = avcodec_open2(codec, found, &options);
    av_dict_free(&options);
    if (opened < 0) return fail(opened, "the encoder refused the frames");
    return true;
  }

  // buffer -> split -> palettegen over every frame -> paletteuse; the
  // palette comes only at the end, so the graph holds the frames till then.
  bool openPalette() {
    graph = avfilter_graph_alloc();
    if (!graph) return fail(AVERROR(ENOMEM), "no filter graph");
    char args[160];
    // Has to match the frames fillRgb makes and the clock gifTime counts in.
    std::snprintf(args, sizeof args,
                  "video_size=%dx%d:pix_fmt=%d:time_base=1/100:pixel_aspect=1/1", storedWidth,
                  storedHeight, static_cast<int>(AV_PIX_FMT_RGB24));
    int status = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args,
                                              nullptr, graph);
    if (status >= 0)
      status = avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out",
                                            nullptr, nullptr, graph);
    if (status < 0) return fail(status, "no palette filters");
    // The lists are named from the side of the existing graph: its open output is the source,
    // feeding the chain's first input, and its open input is the sink, taking the chain's result.
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (outputs && inputs) {
      outputs->name = av_strdup("in");
      outputs->filter_ctx = source;
      inputs->name = av_strdup("out");
      inputs->filter_ctx = sink;
      status = avfilter_graph_parse_ptr(
          graph, "split[a][b];[a]palettegen=stats_mode=full[p];[b][p]paletteuse", &inputs,
          &outputs, nullptr);
    } else {
      status = AVERROR(ENOMEM);
    }
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (status >= 0) status = avfilter_graph_config(graph, nullptr);
    if (status < 0) return fail(status, "no palette filters");
    return true;
  }

  // The order matters: the muxer's flags shape the codec, the opened codec's parameters are copied
  // into the stream, and the header needs both stream and output in place.
  bool openMuxer(int quality) {
    const char* name = format == VideoFormat::Mp4    ? "mp4"
                       : format == VideoFormat::WebM ? "webm"
                                                     : "gif";
    int status = avformat_alloc_output_context2(&muxer, nullptr, name, nullptr);
    if (status < 0) return fail(status, "no muxer");
    if (!openCodec(quality)) return false;
    stream = avformat_new_stream(muxer, nullptr);
    if (!stream) return fail(AVERROR(ENOMEM), "no stream");
    status = avcodec_parameters_from_context(stream->codecpar, codec);
    if (status < 0) return fail(status, "no stream");
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = codec->framerate;

    constexpr int kBufferSize = 1 << 16;
    unsigned char* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    // The 1 makes this a write context, so it has no read callback. On success io holds the buffer
    // and the destructor frees it; on failure it is freed just below.
    io = buffer ? avio_alloc_context(buffer, kBufferSize, 1, this, nullptr, writeOut, seekOut)
                : nullptr;
    if (!io) {
      av_free(buffer);
      return fail(AVERROR(ENOMEM), "no output");
    }
    muxer->pb = io;
    muxer->flags |= AVFMT_FLAG_CUSTOM_IO;

    AVDictionary* options = nullptr;
    // A GIF frame's delay comes from the next frame's start, which the last frame lacks. Three
    // frames start at 0, 2 and 5 and end at 7, so the last gets 2; with two frames it gets 5 - 2 =
    // 3.
    if (format == VideoFormat::Gif) {
      av_dict_set(&options, "loop", "0", 0);  // for ever
      // The last frame's delay completes the alternation.
      av_dict_set_int(&options, "final_delay", gifTime(frameCount) - gifTime(frameCount - 1), 0);
    }
    // The muxer may change stream->time_base here, which is why encode() rescales each packet.
    status = avformat_write_header(muxer, &options);
    av_dict_free(&options);
    if (status < 0) return fail(status, "the file's header could not be written");
    return true;
  }

  // GIF frames go through the graph and need no YUV buffer or scaler. rgb gets no buffer here
  // because fillRgb allocates one per frame.
  bool openFrames() {
    rgb = av_frame_alloc();
    yuv = av_frame_alloc();
    filtered = av_frame_alloc();
    packet = av_packet_alloc();
    if (!rgb || !yuv || !filtered || !packet) return fail(AVERROR(ENOMEM), "no frames");
    if (format == VideoFormat::Gif) return openPalette();
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = storedWidth;
    yuv->height = storedHeight;
    const int status = av_frame_get_buffer(yuv, 0);
    if (status < 0) return fail(status, "no frames");
    scaler = sws_getContext(storedWidth, storedHeight, AV_PIX_FMT_RGB24, storedWidth,
                            storedHeight, AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND,
                            nullptr, nullptr, nullptr);
    if (!scaler) return fail("no colour conversion for the frames");
    return true;
  }

  // Sends frame (null: the end) and writes every packet it gives.
  bool encode(AVFrame* frame) {
    // The codec may hold frames back, so one send can yield no packet or several. Reading until
    // EAGAIN makes room for the next send; after the null frame the loop ends at AVERROR_EOF.
    int status = avcodec_send_frame(codec, frame);
    if (status < 0) return fail(status, "a frame could not be encoded");
    for (;;) {
      status = avcodec_receive_packet(codec, packet);
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
      if (status < 0) return fail(status, "a frame could not be encoded");
      // One frame lasts a tick, the last included.
      if (packet->duration <= 0 && format != VideoFormat::Gif) packet->duration = 1;
      // In a millisecond time base, for example, frame 3 at 1/40 becomes 75.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // This takes over the packet's data and leaves packet blank for the next receive.
      status = av_interleaved_write_frame(muxer, packet);
      if (status < 0) return fail(status, "the file could not be written");
    }
  }

  // Takes every frame the palette has let through so far.
  bool drainPalette() {
    for (;;) {
      const int status = av_buffersink_get_frame(sink, filtered);
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
      if (status < 0) return fail(status, "no palette for the frames");
      const bool encoded = encode(filtered);
      // Released whether or not the encoding worked, so that the next turn starts with an empty
      // frame.
      av_frame_unref(filtered);
      if (!encoded) return false;
    }
  }

  // pixels (rows bottom-up) into a new RGB frame of the stored size, rows
  // top-down, the last column and row repeated into any padding.
  bool fillRgb(const unsigned char* pixels) {
    // A fresh buffer is needed each time: the GIF graph still holds earlier frames, and reusing
    // their memory would change them.
    av_frame_unref(rgb);
    rgb->format = AV_PIX_FMT_RGB24;
    rgb->width = storedWidth;
    rgb->height = storedHeight;
    const int status = av_frame_get_buffer(rgb, 0);
    if (status < 0) return fail(status, "no frames");
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < storedHeight; ++y) {
      // With height 5 stored as 6, y = 0 reads row 4 and y = 4 reads row 0; the padding row y = 5
      // is held at 4 and reads row 0 again.
      const int from = height - 1 - std::min(y, height - 1);
      // Rows can be padded for alignment, so they lie linesize bytes apart, not rowBytes.
      unsigned char* row = rgb->data[0] + static_cast<std::ptrdiff_t>(y) * rgb->linesize[0];
      std::memcpy(row, pixels + from * rowBytes, rowBytes);
      for (int x = width; x < storedWidth; ++x) std::memcpy(row + x * 3, row + (width - 1) * 3, 3);
    }
    return true;
  }

  SafeSave save;
  VideoFormat format = VideoFormat::Mp4;
  // The caller's frame size, then the size encoded, which is never smaller.
  int width = 0, height = 0, storedWidth = 0, storedHeight = 0;
  int frameCount = 0, added = 0;
  AVFormatContext* muxer = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* codec = nullptr;
  // Owned by muxer, as source and sink are by graph, so the destructor does not free them
  // separately.
  AVStream* stream = nullptr;
  AVFilterGraph* graph = nullptr;
  AVFilterContext* source = nullptr;
  AVFilterContext* sink = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* rgb = nullptr;
  AVFrame* yuv = nullptr;
  AVFrame* filtered = nullptr;
  AVPacket* packet = nullptr;
  int writeError = 0;  // errno of the first failed write of the file
  // An errno, or 0 when reason tells the failure instead.
  int error = 0;
  std::string reason;
  bool failed = false;
};

// Before open() there is no Encoder, so add() and finish() return false, error() gives 0 and
// reason() an empty string.
class FfmpegVideo : public VideoEncoding {
 public:
  bool open(const std::string& path, VideoFormat format, int width, int height, int quality,
            int frameCount) override;
  bool add(const unsigned char* pixels) override;
  bool finish() override;
  int error() const override;
  const std::string& reason() const override;

 private:
  std::unique_ptr<Encoder> encoder_;
};

}  // namespace

// The module's entry point, the one symbol it exports.
extern "C" __attribute__((visibility("default"))) VideoEncoding* quorin_video_encoding() {
  return new FfmpegVideo;
}

bool FfmpegVideo::open(const std::string& path, VideoFormat format, int width, int height,
                     int quality, int frameCount) {
  // A new Encoder on every open drops an earlier file's state and its recorded failure.
  encoder_ = std::make_unique<Encoder>();
  Encoder& e = *encoder_;
  if (width <= 0 || height <= 0 || frameCount <= 0) return e.fail("there is no frame to write");
  // The tool and the program report failures themselves.
  av_log_set_level(AV_LOG_QUIET);
  e.format = format;
  e.width = width;
  e.height = height;
  e.frameCount = frameCount;
  // Must come before openMuxer and openFrames, which size the codec, graph and buffers from it.
  videoFrameSize(format, width, height, e.storedWidth, e.storedHeight);
  if (!e.save.open(path)) {
    e.error = e.save.error() ? e.save.error() : EIO;
    e.failed = true;
    return false;
  }
  return e.openMuxer(quality) && e.openFrames();
}

bool FfmpegVideo::add(const unsigned char* pixels) {
  if (!encoder_ || encoder_->failed) return false;
  Encoder& e = *encoder_;
  if (e.added >= e.frameCount) return e.fail("more frames than the file was opened for");
  if (!e.fillRgb(pixels)) return false;
  // Counted only once fillRgb has succeeded; the first frame gets index 0.
  const int index = e.added++;
  if (e.format == VideoFormat::Gif) {
    e.rgb->pts = gifTime(index);
    const int status = av_buffersrc_add_frame(e.source, e.rgb);  // takes the frame's buffer
    if (status < 0) return e.fail(status, "no palette for the frames");
    return e.drainPalette();
  }
  // The codec may still hold a reference to the last frame's buffer; this gives yuv a buffer of
  // its own before sws_scale overwrites it.
  const int writable = av_frame_make_writable(e.yuv);
  if (writable < 0) return e.fail(writable, "no frames");
  sws_scale(e.scaler, e.rgb->data, e.rgb->linesize, 0, e.storedHeight, e.yuv->data,
            e.yuv->linesize);
  e.yuv->pts = index;
  return e.encode(e.yuv);
}

bool FfmpegVideo::finish() {
  if (!encoder_ || encoder_->failed) return false;
  Encoder& e = *encoder_;
  if (e.added != e.frameCount) return e.fail("fewer frames than the file was opened for");
  if (e.format == VideoFormat::Gif) {
    // A null frame marks the end of input, upon which palettegen emits its palette and the held
    // frames can come out.
    const int status = av_buffersrc_add_frame(e.source, nullptr);
    if (status < 0) return e.fail(status, "no palette for the frames");
    if (!e.drainPalette()) return false;
  }
  // Flushes the packets the codec held back; they must be written before the trailer.
  if (!e.encode(nullptr)) return false;
  int status = av_write_trailer(e.muxer);
  if (status < 0) return e.fail(status, "the file could not be written");
  // Pushes out what io still buffers; its error field also keeps a failure from an earlier write.
  avio_flush(e.io);
  if (e.io->error < 0) return e.fail(e.io->error, "the file could not be written");
  // Comes last, so the target path is replaced only after every step before it has succeeded.
  if (!e.save.commit()) {
    e.error = e.save.error() ? e.save.error() : EIO;
    e.failed = true;
    return false;
  }
  return true;
}

int FfmpegVideo::error() const { return encoder_ ? encoder_->error : 0; }

const std::string& FfmpegVideo::reason() const {
  static const std::string none;
  return encoder_ ? encoder_->reason : none;
}
