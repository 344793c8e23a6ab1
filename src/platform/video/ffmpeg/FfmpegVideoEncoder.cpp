/*
 * Scales, encodes and muxes pictures and sound with FFmpeg into a part file that finish() moves to
 * the clip's name. open() sets up the container, the codecs and their streams, then writes the
 * header. addFrame() converts each picture into picture_ and encodes it; addAudio() converts
 * samples into queue_, from which drainAudio() cuts frames of the size the encoder takes. Both
 * kinds of frame go through encode(), which writes the packets to the container. Failures go
 * through fail(), which closes everything, so one failure ends the clip.
 */
#include "platform/video/ffmpeg/FfmpegVideoEncoder.h"

#include "platform/storage/WholeFileWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace pf {

namespace {
// Seconds between key frames: a shared clip can be scrubbed without long waits.
constexpr int KEY_FRAME_SECONDS = 2;
// Quality of the H.264 picture (lower is better; 18 looks like the game, 23 is x264's default).
constexpr const char* H264_QUALITY = "20";
// x264's faster presets compress less, so at the same quality value they trade a larger file for
// less encoding time.
constexpr const char* H264_PRESET = "superfast";
constexpr std::int64_t VP9_BIT_RATE = 2'000'000;
constexpr int ENCODER_THREADS = 4;
constexpr int VP9_THREADS = 8;
constexpr std::int64_t AUDIO_BIT_RATE = 128'000;
// A codec that takes any number of samples a frame is still fed this many at a time.
constexpr int DEFAULT_AUDIO_FRAME = 1024;

std::string describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The codec's own sample format when it is one we can hand floats to, preferring planar floats.
AVSampleFormat sampleFormatFor(const AVCodec* codec) {
    // The list ends with AV_SAMPLE_FMT_NONE. If it holds neither float format, its first entry is
    // taken, and the resampler set up in openAudio() converts to that.
    if (!codec->sample_fmts) return AV_SAMPLE_FMT_FLTP;
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_FLTP) return *f;
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_FLT) return *f;
    return codec->sample_fmts[0];
}
} // namespace

FfmpegVideoEncoder::~FfmpegVideoEncoder() {
    close();
}

bool FfmpegVideoEncoder::fail(const std::string& what, int code) {
    // Code 0 means there is no library error to describe. close() leaves error_ alone, and calls
    // on a failed clip pass error_ back in here, so the first reason is the one that stays.
    error_ = code ? what + ": " + describe(code) : what;
    close();
    return false;
}

// Works from any half-open state and may run twice: the free functions accept null, and the
// pointers they do not reset themselves are cleared by hand. open() relies on this to drop an
// earlier clip, as do fail() and the destructor.
void FfmpegVideoEncoder::close() {
    if (container_) {
        if (fileOpen_) avio_closep(&container_->pb);
        avformat_free_context(container_);
        container_ = nullptr;
    }
    // A clip that did not reach the end of finish() is not a clip: nothing of it stays.
    if (fileOpen_) {
        std::error_code ignored;
        std::filesystem::remove(partPath_, ignored);
        fileOpen_ = false;
    }
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    av_frame_free(&picture_);
    av_frame_free(&sound_);
    av_packet_free(&packet_);
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    swr_free(&resampler_);
    if (queue_) av_audio_fifo_free(queue_);
    queue_ = nullptr;
    // The streams belong to the container and were freed with it, so these are only cleared.
    videoStream_ = audioStream_ = nullptr;
}

bool FfmpegVideoEncoder::open(const std::string& path, int width, int height, int fps, int sampleRate) {
    // Every failure comes back as one message of ours; the libraries' own chatter would only add noise.
    av_log_set_level(AV_LOG_QUIET);
    close();
    error_.clear();
    videoPts_ = audioPts_ = 0;
    const std::optional<ClipFormat> format = ClipFormat::forPath(path);
    if (!format) return fail(std::string("a clip is written as ") + ClipFormat::knownExtensions());
    format_ = *format;
    // H.264 and VP9 are fed 4:2:0 pictures here, whose colour planes have half the width and half
    // the height, hence the even sizes. The rule holds for a GIF too.
    if (width <= 0 || height <= 0 || width % 2 || height % 2 || fps <= 0)
        return fail("a clip wants an even size above 0 and a frame rate above 0");
    path_ = path;
    partPath_ = path + ".part";
    // The muxer is named outright because the ending ".part" tells FFmpeg nothing about the
    // format.
    if (avformat_alloc_output_context2(&container_, nullptr, format_.muxer, partPath_.c_str()) < 0 ||
        !container_)
        return fail(std::string("no ") + format_.muxer + " writer in this FFmpeg");
    packet_ = av_packet_alloc();
    if (!packet_) return fail("out of memory");
    // Both streams must exist before the header is written. Without a sound track audio_ stays
    // null, which addAudio() and finish() test for.
    if (!openVideo(width, height, fps)) return false;
    if (format_.hasAudio() && sampleRate > 0 && !openAudio(sampleRate)) return false;
    if (const int r = avio_open(&container_->pb, partPath_.c_str(), AVIO_FLAG_WRITE); r < 0)
        return fail("cannot write " + path, r);
    // From here on close() also closes and removes the part file; a failure before this point has
    // written nothing.
    fileOpen_ = true;
    AVDictionary* options = nullptr;
    // The index goes before the pictures, so a player can start while the file still downloads.
    if (format_.kind == ClipFormat::Kind::Mp4) av_dict_set(&options, "movflags", "+faststart", 0);
    // The muxer may replace the streams' time bases here, which is why encode() rescales each
    // packet's times.
    const int r = avformat_write_header(container_, &options);
    av_dict_free(&options);
    if (r < 0) return fail("cannot start " + path, r);
    return true;
}

bool FfmpegVideoEncoder::openStream(AVCodecContext* codec, AVStream*& stream, const char* what) {
    stream = avformat_new_stream(container_, nullptr);
    if (!stream) return fail("out of memory");
    // Must follow avcodec_open2(), since opening may produce header data that the container needs
    // from these parameters.
    if (const int r = avcodec_parameters_from_context(stream->codecpar, codec); r < 0)
        return fail(std::string("cannot describe the ") + what, r);
    stream->time_base = codec->time_base;
    return true;
}

bool FfmpegVideoEncoder::openVideo(int width, int height, int fps) {
    const AVCodec* codec = avcodec_find_encoder_by_name(format_.videoCodec);
    if (!codec) return fail(std::string("no ") + format_.videoCodec + " encoder in this FFmpeg");
    video_ = avcodec_alloc_context3(codec);
    if (!video_) return fail("out of memory");
    video_->width = width;
    video_->height = height;
    // One tick is one frame, so a picture's time stamp is simply its number.
    video_->time_base = AVRational{1, fps};
    video_->framerate = AVRational{fps, 1};
    // At 60 frames a second this is a key frame at least every 120 pictures.
    video_->gop_size = fps * KEY_FRAME_SECONDS;
    // A few threads keep up with the game's drawing; more only wait on each other on a shared machine.
    video_->thread_count = ENCODER_THREADS;
    const bool gif = format_.kind == ClipFormat::Kind::Gif;
    video_->pix_fmt = gif ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_YUV420P;
    // These tags only tell players how to read the colours; the conversion itself is set in
    // convertPicture() and must match them: BT.709 in limited range.
    if (!gif) {
        video_->colorspace = AVCOL_SPC_BT709;
        video_->color_primaries = AVCOL_PRI_BT709;
        video_->color_trc = AVCOL_TRC_BT709;
        video_->color_range = AVCOL_RANGE_MPEG;
    }
    if (format_.kind == ClipFormat::Kind::Mp4) {
        av_opt_set(video_->priv_data, "preset", H264_PRESET, 0);
        av_opt_set(video_->priv_data, "crf", H264_QUALITY, 0);
    } else if (format_.kind == ClipFormat::Kind::Webm) {
        // VP9's good-quality modes take seconds a frame; the real-time mode keeps a clip quick to make.
        video_->bit_rate = VP9_BIT_RATE;
        av_opt_set(video_->priv_data, "deadline", "realtime", 0);
        av_opt_set(video_->priv_data, "cpu-used", "8", 0);
        av_opt_set(video_->priv_data, "row-mt", "1", 0);
        // Two columns of tiles (a 540-pixel picture has room for no more) let two rows of threads work.
        av_opt_set(video_->priv_data, "tile-columns", "1", 0);
        video_->thread_count = VP9_THREADS;
    }
    // Some containers want the codec's headers once in the file header and not repeated in the
    // stream. The flag only works when set before the codec is opened.
    if (container_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int r = avcodec_open2(video_, codec, nullptr); r < 0)
        return fail(std::string("the ") + format_.videoCodec + " encoder refuses " + std::to_string(width) +
                        "x" + std::to_string(height),
                    r);
    picture_ = av_frame_alloc();
    if (!picture_) return fail("out of memory");
    // av_frame_get_buffer() works out the planes from these three fields, so they come first.
    picture_->format = video_->pix_fmt;
    picture_->width = width;
    picture_->height = height;
    if (const int r = av_frame_get_buffer(picture_, 0); r < 0) return fail("out of memory", r);
    // One row more than the picture: swscale's vector code may write a little past the last one.
    if (gif) scaled_.assign(static_cast<std::size_t>(width) * (height + 1) * 4, 0);
    return openStream(video_, videoStream_, "picture");
}

bool FfmpegVideoEncoder::openAudio(int sampleRate) {
    const AVCodec* codec = avcodec_find_encoder_by_name(format_.audioCodec);
    if (!codec) return fail(std::string("no ") + format_.audioCodec + " encoder in this FFmpeg");
    audio_ = avcodec_alloc_context3(codec);
    if (!audio_) return fail("out of memory");
    audio_->sample_rate = sampleRate;
    audio_->sample_fmt = sampleFormatFor(codec);
    audio_->bit_rate = AUDIO_BIT_RATE;
    audio_->time_base = AVRational{1, sampleRate};
    av_channel_layout_default(&audio_->ch_layout, AUDIO_CHANNELS);
    if (container_->oformat->flags & AVFMT_GLOBALHEADER) audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int r = avcodec_open2(audio_, codec, nullptr); r < 0)
        return fail(std::string("the ") + format_.audioCodec + " encoder refuses " +
                        std::to_string(sampleRate) + " Hz",
                    r);
    // The encoder sets frame_size while it is opened; 0 means it takes any number of samples.
    const int frameSize = audio_->frame_size > 0 ? audio_->frame_size : DEFAULT_AUDIO_FRAME;
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, AUDIO_CHANNELS);
    // Input and output share one rate and one layout, so only the sample format changes, from
    // interleaved floats to what the encoder takes.
    int r = swr_alloc_set_opts2(&resampler_, &audio_->ch_layout, audio_->sample_fmt, sampleRate, &stereo,
                                AV_SAMPLE_FMT_FLT, sampleRate, 0, nullptr);
    if (r < 0 || (r = swr_init(resampler_)) < 0) return fail("cannot convert the sound", r);
    // This is only the starting capacity; the queue grows when more is written.
    queue_ = av_audio_fifo_alloc(audio_->sample_fmt, AUDIO_CHANNELS, frameSize);
    sound_ = av_frame_alloc();
    if (!queue_ || !sound_) return fail("out of memory");
    sound_->format = audio_->sample_fmt;
    sound_->nb_samples = frameSize;
    sound_->sample_rate = sampleRate;
    if ((r = av_channel_layout_copy(&sound_->ch_layout, &audio_->ch_layout)) < 0 ||
        (r = av_frame_get_buffer(sound_, 0)) < 0)
        return fail("out of memory", r);
    return openStream(audio_, audioStream_, "sound");
}

bool FfmpegVideoEncoder::convertPicture(const std::uint8_t* pixels, int width, int height, int stride,
                                        PixelOrder order) {
    const bool gif = format_.kind == ClipFormat::Kind::Gif;
    // The scaler is kept as long as pictures arrive in the same size and byte order. The clip's
    // own size cannot change while it is open, so it needs no check.
    if (!scaler_ || width != scalerFromW_ || height != scalerFromH_ || order != scalerFromOrder_) {
        sws_freeContext(scaler_);
        const AVPixelFormat from = order == PixelOrder::Rgba ? AV_PIX_FMT_RGBA : AV_PIX_FMT_BGRA;
        // Area averaging: a picture drawn at twice the size comes out as crisp as a phone shows it.
        scaler_ =
            sws_getContext(width, height, from, video_->width, video_->height,
                           gif ? AV_PIX_FMT_RGBA : AV_PIX_FMT_YUV420P, SWS_AREA, nullptr, nullptr, nullptr);
        if (!scaler_)
            return fail("cannot scale a " + std::to_string(width) + "x" + std::to_string(height) +
                        " picture");
        if (!gif) {
            // swscale assumes BT.601 unless told otherwise, which would shift the colours against
            // the BT.709 tags. The 1 marks the source as full range and the 0 the result as
            // limited; brightness 0 and 1 << 16 (1.0 in fixed point) leave the picture otherwise
            // unchanged.
            const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
            sws_setColorspaceDetails(scaler_, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
        }
        scalerFromW_ = width;
        scalerFromH_ = height;
        scalerFromOrder_ = order;
    }
    // The encoder may still hold a reference to the last picture's buffer. Writing into it would
    // alter a frame not yet encoded, so a shared buffer is replaced first.
    if (const int r = av_frame_make_writable(picture_); r < 0) return fail("out of memory", r);
    const std::uint8_t* from[1] = {pixels};
    const int fromStride[1] = {stride};
    if (!gif) {
        sws_scale(scaler_, from, fromStride, 0, height, picture_->data, picture_->linesize);
        return true;
    }
    // A GIF takes two steps: scaling to RGBA in scaled_, then reducing that to palette indices.
    std::uint8_t* to[1] = {scaled_.data()};
    const int toStride[1] = {video_->width * 4};
    sws_scale(scaler_, from, fromStride, 0, height, to, toStride);
    PaletteQuantizer::Palette palette;
    quantizer_.quantize(scaled_.data(), video_->width, video_->height, toStride[0], picture_->data[0],
                        picture_->linesize[0], palette);
    // A paletted frame carries its indices in data[0] and its 256 four-byte colours in data[1], so
    // each picture brings its own palette.
    std::memcpy(picture_->data[1], palette.data(), sizeof palette);
    return true;
}

bool FfmpegVideoEncoder::addFrame(const std::uint8_t* pixels, int width, int height, int stride,
                                  PixelOrder order) {
    if (!video_) return fail(error_.empty() ? "the clip is not open" : error_);
    // A row needs four bytes a pixel: a width of 1080 wants a stride of at least 4320, and a
    // larger one allows padding.
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4) return fail("not a picture");
    if (!convertPicture(pixels, width, height, stride, order)) return false;
    picture_->pts = videoPts_++;
    return encode(video_, videoStream_, picture_);
}

bool FfmpegVideoEncoder::encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    // A null frame tells the encoder that no more will come, so it gives out what it still holds;
    // finish() uses this.
    int r = avcodec_send_frame(codec, frame);
    if (r < 0) return fail("cannot encode", r);
    // One frame may yield no packet, one or several, so the encoder is emptied each time.
    while ((r = avcodec_receive_packet(codec, packet_)) >= 0) {
        // Turns codec ticks into stream ticks: at 50 frames a second, time stamp 3 becomes 60 in a
        // stream that counts milliseconds.
        av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        // The muxer holds packets back to order them by time across the streams, so pictures and
        // sound may arrive unevenly. It also takes over the packet's data and leaves packet_ blank
        // for the next round.
        r = av_interleaved_write_frame(container_, packet_);
        if (r < 0) return fail("cannot write " + path_, r);
    }
    // EAGAIN means the encoder wants more input and EOF that it is fully flushed; both are the
    // normal ways out of the loop.
    if (r != AVERROR(EAGAIN) && r != AVERROR_EOF) return fail("cannot encode", r);
    return true;
}

std::size_t FfmpegVideoEncoder::pendingAudio() const {
    return queue_ ? static_cast<std::size_t>(av_audio_fifo_size(queue_)) : 0;
}

bool FfmpegVideoEncoder::addAudio(const float* interleaved, std::size_t frames) {
    if (!container_) return fail(error_.empty() ? "the clip is not open" : error_);
    // Sound for a clip without a sound track is accepted and dropped, so callers need not ask
    // first.
    if (!audio_ || frames == 0) return true;
    const auto count = static_cast<int>(frames);
    std::uint8_t** converted = nullptr;
    int r =
        av_samples_alloc_array_and_samples(&converted, nullptr, AUDIO_CHANNELS, count, audio_->sample_fmt, 0);
    if (r < 0) return fail("out of memory", r);
    const auto* from = reinterpret_cast<const std::uint8_t*>(interleaved);
    // With equal rates nothing is held back for later, so room for `count` frames is enough.
    r = swr_convert(resampler_, converted, count, &from, count);
    if (r >= 0) r = av_audio_fifo_write(queue_, reinterpret_cast<void**>(converted), r);
    // The samples are one block that starts at converted[0], and the array of pointers is a
    // second. Both are freed before the result is checked, so a failure leaks neither.
    av_freep(&converted[0]);
    av_freep(&converted);
    if (r < 0) return fail("cannot convert the sound", r);
    return drainAudio(false);
}

bool FfmpegVideoEncoder::drainAudio(bool all) {
    const int frameSize = sound_->nb_samples;
    // With a frame size of 1024 and 2500 samples queued, two frames go out and 452 samples stay
    // for the next call. Only with `all` set does that short rest go out too.
    while (av_audio_fifo_size(queue_) >= frameSize || (all && av_audio_fifo_size(queue_) > 0)) {
        if (const int r = av_frame_make_writable(sound_); r < 0) return fail("out of memory", r);
        const int n = std::min(frameSize, av_audio_fifo_size(queue_));
        if (av_audio_fifo_read(queue_, reinterpret_cast<void**>(sound_->data), n) < n)
            return fail("cannot queue the sound");
        // The last short frame is padded with silence for a codec that only takes whole frames.
        if (n < frameSize) {
            // For a rest of 452 in frames of 1024, such a codec gets a frame of 452 samples;
            // otherwise 572 samples of silence follow them.
            if (audio_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) {
                sound_->nb_samples = n;
            } else {
                av_samples_set_silence(sound_->data, n, frameSize - n, AUDIO_CHANNELS, audio_->sample_fmt);
            }
        }
        sound_->pts = audioPts_;
        // Counts real samples only, not the padding. Times run in samples because the time base is
        // one over the sample rate.
        audioPts_ += n;
        if (!encode(audio_, audioStream_, sound_)) return false;
        // A short last frame changed this field, and the frame size is read from it on the next
        // call.
        sound_->nb_samples = frameSize;
    }
    return true;
}

bool FfmpegVideoEncoder::finish() {
    if (!container_ || !fileOpen_) return fail(error_.empty() ? "the clip is not open" : error_);
    // The queue is emptied before the null frame, since an encoder accepts no more input after it.
    if (audio_ && (!drainAudio(true) || !encode(audio_, audioStream_, nullptr))) return false;
    if (!encode(video_, videoStream_, nullptr)) return false;
    // Both encoders must be flushed by now: the trailer writes out the packets still held for
    // ordering and completes the file.
    if (const int r = av_write_trailer(container_); r < 0) return fail("cannot finish " + path_, r);
    // Buffered bytes are written on closing, so a write error may show only here. fileOpen_ is
    // still set, so fail() removes the part file.
    if (const int r = avio_closep(&container_->pb); r < 0) {
        container_->pb = nullptr;
        return fail("cannot write " + path_, r);
    }
    // A device or a pipe at the name is written through, a link at its target: never renamed over.
    std::string error;
    fileOpen_ = false;
    if (!WholeFileWriter::place(partPath_, path_, error)) return fail("cannot write " + path_ + ": " + error);
    close();
    return true;
}

} // namespace pf
