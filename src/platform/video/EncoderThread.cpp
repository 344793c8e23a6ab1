/*
 * Hands pictures and sound from the caller to one worker thread through a bounded queue. add()
 * copies the input into a Job, reusing a buffer from spare_ when there is one; work() encodes the
 * jobs in order and returns them to spare_. mutex_ guards the queue, the flags and the error text,
 * while the encoding itself runs outside it. finish() joins the worker before it touches the
 * encoder.
 */
#include "platform/video/EncoderThread.h"

#include <cstring>

namespace pf {

// thread_ is declared last, so the mutex, queue and flags that work() uses exist before it starts.
EncoderThread::EncoderThread(VideoEncoder& encoder) : encoder_(encoder), thread_([this] { work(); }) {}

EncoderThread::~EncoderThread() {
    {
        std::lock_guard lock(mutex_);
        // Emptying the queue first keeps stop() from encoding what still waits.
        waiting_.clear();
    }
    stop();
}

void EncoderThread::stop() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    // Callers waiting for room and the worker waiting for jobs share this condition variable, so
    // all are woken.
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool EncoderThread::add(const std::uint8_t* pixels, int width, int height, int stride,
                        VideoEncoder::PixelOrder order, const float* sound, std::size_t frames) {
    Job job;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return failed_ || closing_ || waiting_.size() < QUEUE; });
        if (failed_ || closing_) return false;
        if (!spare_.empty()) {
            job = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    // The copies are made outside the lock, while the thread encodes.
    job.pixels.resize(static_cast<std::size_t>(stride) * height);
    if (pixels) std::memcpy(job.pixels.data(), pixels, job.pixels.size());
    job.width = width;
    job.height = height;
    job.stride = stride;
    job.order = order;
    job.sound.assign(sound, sound + frames * VideoEncoder::AUDIO_CHANNELS);
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(job));
    }
    changed_.notify_all();
    // True means the job was queued; a failure to encode it shows in a later add() or in finish().
    return true;
}

void EncoderThread::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
            // Closing alone does not end the loop: jobs left in the queue are encoded first.
            if (waiting_.empty()) return;
            job = std::move(waiting_.front());
            waiting_.pop_front();
        }
        const bool ok = encoder_.addFrame(job.pixels.data(), job.width, job.height, job.stride, job.order) &&
                        encoder_.addAudio(job.sound.data(), job.sound.size() / VideoEncoder::AUDIO_CHANNELS);
        {
            std::lock_guard lock(mutex_);
            spare_.push_back(std::move(job));
            if (!ok) {
                failed_ = true;
                // Copied under the lock, so error() never has to ask the encoder while the worker
                // uses it.
                error_ = encoder_.error();
                waiting_.clear();
            }
        }
        changed_.notify_all();
        if (!ok) return;
    }
}

bool EncoderThread::finish() {
    // Closing lets the thread run through what waits before it ends.
    stop();
    std::lock_guard lock(mutex_);
    if (failed_) return false;
    if (!encoder_.finish()) {
        failed_ = true;
        error_ = encoder_.error();
        return false;
    }
    return true;
}

std::string EncoderThread::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

} // namespace pf
