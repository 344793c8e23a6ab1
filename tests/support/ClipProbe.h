/*
 * Opens a media file, gives each stream its own decoder, and feeds packets through until the file
 * ends, then drains what the decoders still hold. Each decoded frame updates the counts, and one
 * chosen picture is converted to RGBA while its frame is still valid. The result is a plain value:
 * all FFmpeg objects are released before it is returned. With several streams of one kind, the
 * last names the codec and the counts add up.
 */
#pragma once
// Reads a clip back with FFmpeg's own demuxers and decoders, as a player would: what streams it has, how
// many pictures and sound samples decode from it, and any one picture as RGBA.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct ClipProbe {
    bool opened = false;
    std::string container;
    std::string videoCodec, audioCodec; // empty: no such stream
    int width = 0, height = 0;
    long videoFrames = 0;
    long audioFrames = 0; // decoded sample frames (per channel)
    int sampleRate = 0;
    double audioPeak = 0;              // the largest sample, −1 to 1
    std::vector<std::uint8_t> picture; // RGBA of the picture asked for, if it decoded

    // `keepPicture`: the index of the decoded picture to keep (−1 none).
    static ClipProbe read(const std::string& path, long keepPicture = -1) {
        ClipProbe probe;
        AVFormatContext* fmt = nullptr;
        // On failure FFmpeg frees the context itself, so there is nothing to close; the caller
        // gets a probe with opened still false.
        if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return probe;
        if (avformat_find_stream_info(fmt, nullptr) < 0) {
            avformat_close_input(&fmt);
            return probe;
        }
        probe.opened = true;
        probe.container = fmt->iformat->name;
        // Slots are indexed by stream number and start null. A null slot means its packets are
        // skipped, as are those of streams from 16 up.
        AVCodecContext* decoders[16] = {};
        for (unsigned i = 0; i < fmt->nb_streams && i < 16; ++i) {
            const AVCodecParameters* par = fmt->streams[i]->codecpar;
            const AVCodec* codec = avcodec_find_decoder(par->codec_id);
            if (!codec) continue;
            decoders[i] = avcodec_alloc_context3(codec);
            avcodec_parameters_to_context(decoders[i], par);
            // Freeing also nulls the slot, so the loops below pass over this stream, yet its codec
            // name is still recorded.
            if (avcodec_open2(decoders[i], codec, nullptr) < 0) avcodec_free_context(&decoders[i]);
            if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
                probe.videoCodec = avcodec_get_name(par->codec_id);
                probe.width = par->width;
                probe.height = par->height;
            } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
                probe.audioCodec = avcodec_get_name(par->codec_id);
                probe.sampleRate = par->sample_rate;
            }
        }
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        // One packet may yield no frame or several, so this takes frames until the decoder has no
        // more to give.
        auto receive = [&](AVCodecContext* d) {
            while (avcodec_receive_frame(d, frame) >= 0) {
                if (d->codec_type == AVMEDIA_TYPE_VIDEO) {
                    // Compared before the increment, so the index counts from 0, and −1 never
                    // matches.
                    if (probe.videoFrames == keepPicture) probe.keep(frame);
                    ++probe.videoFrames;
                } else if (d->codec_type == AVMEDIA_TYPE_AUDIO) {
                    probe.audioFrames += frame->nb_samples;
                    probe.measure(frame);
                }
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(fmt, packet) >= 0) {
            const int s = packet->stream_index;
            if (s < 16 && decoders[s] && avcodec_send_packet(decoders[s], packet) >= 0) receive(decoders[s]);
            av_packet_unref(packet);
        }
        for (AVCodecContext*& d : decoders) {
            if (!d) continue;
            // A null packet signals the end of the stream. Decoders that reorder pictures hold
            // some back, and without this step the last ones would be missing from the count.
            avcodec_send_packet(d, nullptr);
            receive(d);
            avcodec_free_context(&d);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        avformat_close_input(&fmt);
        return probe;
    }

    // The RGBA pixel at (x, y) of the kept picture.
    const std::uint8_t* pixel(int x, int y) const {
        // Valid only once a picture has been kept. Rows are packed without padding: at width 4,
        // pixel (1, 2) starts at byte (2·4 + 1)·4 = 36.
        return picture.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }

  private:
    void keep(const AVFrame* f) {
        // Source and target sizes are equal, so only the pixel format changes.
        SwsContext* sws = sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                         f->height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
        if (!sws) return;
        // swscale's vector code may write a little past the last row.
        picture.assign(static_cast<std::size_t>(f->width) * (f->height + 1) * 4, 0);
        std::uint8_t* to[1] = {picture.data()};
        const int stride[1] = {f->width * 4};
        sws_scale(sws, f->data, f->linesize, 0, f->height, to, stride);
        sws_freeContext(sws);
    }
    void measure(const AVFrame* f) {
        const auto format = static_cast<AVSampleFormat>(f->format);
        // Only float samples are measured; other formats leave the peak as it was.
        if (format != AV_SAMPLE_FMT_FLTP && format != AV_SAMPLE_FMT_FLT) return;
        const int planes = format == AV_SAMPLE_FMT_FLTP ? f->ch_layout.nb_channels : 1;
        // Planar sound has one plane per channel, interleaved sound a single plane for all: 1024
        // stereo samples are two planes of 1024 values or one of 2048.
        const int perPlane =
            format == AV_SAMPLE_FMT_FLTP ? f->nb_samples : f->nb_samples * f->ch_layout.nb_channels;
        for (int p = 0; p < planes; ++p) {
            const auto* s = reinterpret_cast<const float*>(f->extended_data[p]);
            for (int i = 0; i < perPlane; ++i)
                audioPeak = std::max(audioPeak, static_cast<double>(s[i] < 0 ? -s[i] : s[i]));
        }
    }
};
