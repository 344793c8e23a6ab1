/*
 * Decodes a sound held in memory by letting FFmpeg read it through callbacks, as if it were a
 * file. Packets of the best audio stream go to the decoder, its frames go through a resampler, and
 * the result is appended to the caller's vector. After the last packet the decoder is flushed
 * first and the resampler second, since the decoder's last frames still have to pass through the
 * resampler. One decoding's state sits in a single object on the stack, whose destructor releases
 * it on every return.
 */
#include "platform/video/ffmpeg/FfmpegSoundDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

namespace pf {

namespace {
constexpr int READ_BUFFER = 16 * 1024;

// The bytes being read, for FFmpeg's reader callbacks.
struct MemoryFile {
    // Only a view: the caller's bytes have to outlive the decoding.
    std::span<const std::uint8_t> bytes;
    // Stays between 0 and bytes.size(), so the subtraction in read() cannot wrap around.
    std::size_t at = 0;

    static int read(void* opaque, std::uint8_t* buffer, int size) {
        auto* f = static_cast<MemoryFile*>(opaque);
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), f->bytes.size() - f->at);
        // The end is told by AVERROR_EOF, as FFmpeg's read callbacks must do; they may not return
        // 0 for it.
        if (n == 0) return AVERROR_EOF;
        std::memcpy(buffer, f->bytes.data() + f->at, n);
        f->at += n;
        return static_cast<int>(n);
    }
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
        auto* f = static_cast<MemoryFile*>(opaque);
        const auto size = static_cast<std::int64_t>(f->bytes.size());
        // A question, not a move: FFmpeg asks for the total size and the position stays as it is.
        if (whence == AVSEEK_SIZE) return size;
        // The mask drops FFmpeg's extra flag bits such as AVSEEK_FORCE. With 1000 bytes, SEEK_END
        // and −128 lead to 872.
        const std::int64_t base = (whence & 3) == SEEK_CUR   ? static_cast<std::int64_t>(f->at)
                                  : (whence & 3) == SEEK_END ? size
                                                             : 0;
        const std::int64_t to = base + offset;
        if (to < 0 || to > size) return -1;
        f->at = static_cast<std::size_t>(to);
        return to;
    }
};

// Everything one decoding holds, let go in one place whichever way it ends.
struct Decoding {
    MemoryFile file;
    AVIOContext* io = nullptr;
    AVFormatContext* container = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // What the resampler gives: a mono sound stays mono there and is copied to both sides afterwards, at
    // full level on each as the mixer plays it (a resampler's upmix would take 3 dB off).
    int channels = SoundDecoder::CHANNELS;
    ~Decoding() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        // The container goes before `io`, which it reads through and does not free itself.
        avformat_close_input(&container);
        // The buffer is freed through `io`, not through the pointer first given to it, because
        // FFmpeg may have replaced it meanwhile.
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

// Sets up the chain from bytes to resampler and gives the chosen stream's index in `stream`. On
// false, whatever was already made stays in `d` for its destructor. `io` keeps the address of
// `d.file`, so `d` must not move afterwards.
bool open(Decoding& d, int sampleRate, int& stream) {
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(READ_BUFFER));
    if (!buffer) return false;
    d.io = avio_alloc_context(buffer, READ_BUFFER, 0, &d.file, &MemoryFile::read, nullptr, &MemoryFile::seek);
    if (!d.io) {
        // Until `io` exists nothing else owns the buffer, so it is freed here.
        av_free(buffer);
        return false;
    }
    d.container = avformat_alloc_context();
    if (!d.container) return false;
    d.container->pb = d.io;
    if (avformat_open_input(&d.container, nullptr, nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(d.container, nullptr) < 0) return false;
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(d.container, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) return false;
    d.codec = avcodec_alloc_context3(decoder);
    if (!d.codec || avcodec_parameters_to_context(d.codec, d.container->streams[stream]->codecpar) < 0)
        return false;
    if (avcodec_open2(d.codec, decoder, nullptr) < 0) return false;
    // Anything but mono is brought to stereo by the resampler, so a six-channel sound is mixed
    // down to two.
    d.channels = d.codec->ch_layout.nb_channels == 1 ? 1 : SoundDecoder::CHANNELS;
    AVChannelLayout out;
    av_channel_layout_default(&out, d.channels);
    if (swr_alloc_set_opts2(&d.resampler, &out, AV_SAMPLE_FMT_FLT, sampleRate, &d.codec->ch_layout,
                            d.codec->sample_fmt, d.codec->sample_rate, 0, nullptr) < 0)
        return false;
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    return swr_init(d.resampler) >= 0 && d.packet && d.frame;
}

// Appends what the resampler gives for `frame` (null: what it still holds) to `samples`.
bool convert(Decoding& d, const AVFrame* frame, std::vector<float>& samples) {
    const int in = frame ? frame->nb_samples : 0;
    // An upper bound that counts samples still held inside the resampler; the vector is cut to the
    // real number at the end.
    const int room = swr_get_out_samples(d.resampler, in);
    if (room < 0) return false;
    const std::size_t at = samples.size();
    // Room is made for two channels even when the sound is mono, which gives the spreading below
    // its space. The output pointer is taken only after this, as resizing may move the data.
    samples.resize(at + static_cast<std::size_t>(room) * SoundDecoder::CHANNELS);
    std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(samples.data() + at)};
    const int made = swr_convert(
        d.resampler, out, room, frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, in);
    if (made < 0) return false;
    // With three samples a b c, c goes to places 4 and 5, then b to 2 and 3, then a to 0 and 1.
    if (d.channels == 1) {
        // Spread in place from the end, so no sample is overwritten before it is copied.
        for (std::size_t i = static_cast<std::size_t>(made); i-- > 0;)
            samples[at + 2 * i] = samples[at + 2 * i + 1] = samples[at + i];
    }
    samples.resize(at + static_cast<std::size_t>(made) * SoundDecoder::CHANNELS);
    return true;
}

bool receiveAll(Decoding& d, std::vector<float>& samples) {
    int r = 0;
    while ((r = avcodec_receive_frame(d.codec, d.frame)) >= 0) {
        const bool ok = convert(d, d.frame, samples);
        av_frame_unref(d.frame);
        if (!ok) return false;
    }
    // EAGAIN means the decoder wants another packet and EOF that it is flushed; both are normal
    // ends, any other code fails the decoding.
    return r == AVERROR(EAGAIN) || r == AVERROR_EOF;
}
} // namespace

bool FfmpegSoundDecoder::decode(std::span<const std::uint8_t> bytes, int sampleRate,
                                std::vector<float>& samples) const {
    samples.clear();
    av_log_set_level(AV_LOG_QUIET);
    if (bytes.empty() || sampleRate <= 0) return false;
    Decoding d;
    d.file.bytes = bytes;
    int stream = -1;
    if (!open(d, sampleRate, stream)) return false;
    bool ok = true;
    while (ok && av_read_frame(d.container, d.packet) >= 0) {
        // Packets of other streams, such as a cover picture in an MP3, are skipped but still
        // released below.
        if (d.packet->stream_index == stream)
            ok = avcodec_send_packet(d.codec, d.packet) >= 0 && receiveAll(d, samples);
        av_packet_unref(d.packet);
    }
    // The null packet makes the decoder give up its delayed frames; the null frame then does the
    // same for the resampler.
    ok = ok && avcodec_send_packet(d.codec, nullptr) >= 0 && receiveAll(d, samples) &&
         convert(d, nullptr, samples);
    // A sound that decodes to no samples at all counts as a failure, and samples gathered before
    // an error are thrown away.
    if (!ok || samples.empty()) {
        samples.clear();
        return false;
    }
    return true;
}

} // namespace pf
