#include "platform/linux/PulseSoundPlayer.h"

#include <pulse/pulseaudio.h>

PulseSoundPlayer::PulseSoundPlayer() = default;

PulseSoundPlayer::~PulseSoundPlayer()
{
    if (!loop_)
        return;
    pa_threaded_mainloop_lock(loop_);
    hasPending_ = false; // a request still queued on the loop finds nothing to play
    stopStream();
    disconnectContext();
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

void PulseSoundPlayer::play(QByteArray wave)
{
    if (!loop_) {
        loop_ = pa_threaded_mainloop_new();
        if (!loop_ || pa_threaded_mainloop_start(loop_) < 0) {
            if (loop_)
                pa_threaded_mainloop_free(loop_);
            loop_ = nullptr;
            return;
        }
    }
    pa_threaded_mainloop_lock(loop_);
    stopStream();
    pending_ = std::move(wave);
    hasPending_ = true;
    // Connecting (reading the client configuration, setting up shared memory, finding
    // the server) is done on the loop's thread, not the caller's.
    pa_mainloop_api_once(
        pa_threaded_mainloop_get_api(loop_), &PulseSoundPlayer::onPlayRequested, this);
    pa_threaded_mainloop_unlock(loop_);
}

// On the loop's thread, with the loop locked.
void PulseSoundPlayer::onPlayRequested(pa_mainloop_api*, void* self)
{
    auto* player = static_cast<PulseSoundPlayer*>(self);
    if (player->hasPending_ && player->ensureConnected()
        && pa_context_get_state(player->context_) == PA_CONTEXT_READY)
        player->startStream();
}

// Called with the loop locked. Starts a connection when there is none or the last
// one failed; the connection completes on the loop's thread.
bool PulseSoundPlayer::ensureConnected()
{
    if (context_) {
        const auto state = pa_context_get_state(context_);
        if (PA_CONTEXT_IS_GOOD(state))
            return true;
        disconnectContext();
    }
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "VELK-Q12");
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "event");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "VELK-Q12", props);
    pa_proplist_free(props);
    if (!context_)
        return false;
    pa_context_set_state_callback(context_, &PulseSoundPlayer::onContextState, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        disconnectContext();
        return false;
    }
    return true;
}

void PulseSoundPlayer::disconnectContext()
{
    if (!context_)
        return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseSoundPlayer::onContextState(pa_context* context, void* self)
{
    auto* player = static_cast<PulseSoundPlayer*>(self);
    const auto state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY && player->hasPending_)
        player->startStream();
    else if (!PA_CONTEXT_IS_GOOD(state))
        player->hasPending_ = false;
}

// Called with the loop locked and the context ready.
void PulseSoundPlayer::startStream()
{
    hasPending_ = false;
    playing_ = DecodeWave(pending_).value_or(DecodedSound{});
    pending_ = {};
    written_ = 0;
    if (playing_.samples.empty() || playing_.sampleRate <= 0 || playing_.channels <= 0
        || playing_.channels > int(PA_CHANNELS_MAX))
        return;
    pa_sample_spec sampleSpec{};
    sampleSpec.format = PA_SAMPLE_S16NE;
    sampleSpec.rate = static_cast<uint32_t>(playing_.sampleRate);
    sampleSpec.channels = static_cast<uint8_t>(playing_.channels);
    stream_ = pa_stream_new(context_, "VELK-Q12 sound", &sampleSpec, nullptr);
    if (!stream_)
        return;
    pa_stream_set_write_callback(stream_, &PulseSoundPlayer::onWrite, this);
    // A short buffer (about 50 ms) so that the sound starts at once and the server
    // renders it in small steps instead of its default two-second chunks.
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(50 * PA_USEC_PER_MSEC, &sampleSpec));
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    if (pa_stream_connect_playback(
            stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr)
        < 0)
        stopStream();
}

void PulseSoundPlayer::stopStream()
{
    if (!stream_)
        return;
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
}

void PulseSoundPlayer::onWrite(pa_stream* stream, size_t bytes, void* self)
{
    auto* player = static_cast<PulseSoundPlayer*>(self);
    const size_t total = player->playing_.samples.size() * sizeof(std::int16_t);
    const size_t frame = sizeof(std::int16_t) * static_cast<size_t>(player->playing_.channels);
    size_t n = std::min(bytes, total - player->written_);
    n -= n % frame;
    if (n > 0) {
        const auto* data
            = reinterpret_cast<const char*>(player->playing_.samples.data()) + player->written_;
        pa_stream_write(stream, data, n, nullptr, 0, PA_SEEK_RELATIVE);
        player->written_ += n;
    }
    if (player->written_ >= total) {
        // Everything is queued on the server; let it play out.
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_operation* op = pa_stream_drain(stream, &PulseSoundPlayer::onDrained, self);
        if (op)
            pa_operation_unref(op);
    }
}

void PulseSoundPlayer::onDrained(pa_stream* stream, int, void* self)
{
    auto* player = static_cast<PulseSoundPlayer*>(self);
    if (player->stream_ == stream)
        player->stopStream(); // played out: close the stream, as a finished player does
}
