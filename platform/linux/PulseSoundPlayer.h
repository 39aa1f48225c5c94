#pragma once

#include "platform/standins/WaveSound.h"

struct pa_context;
struct pa_mainloop_api;
struct pa_stream;
struct pa_threaded_mainloop;

// Plays WAVE files through the PulseAudio server (or PipeWire's PulseAudio service) on
// the client library's own thread, decoded there once the server is reached, so
// play() returns at once. A new
// sound stops the one still playing. Without a reachable server nothing plays and
// nothing is reported.
class PulseSoundPlayer {
public:
    PulseSoundPlayer();
    ~PulseSoundPlayer();
    PulseSoundPlayer(const PulseSoundPlayer&) = delete;
    PulseSoundPlayer& operator=(const PulseSoundPlayer&) = delete;

    void play(QByteArray wave);

private:
    bool ensureConnected();
    void disconnectContext();
    void startStream();
    void stopStream();

    static void onPlayRequested(pa_mainloop_api* api, void* self);
    static void onContextState(pa_context* context, void* self);
    static void onWrite(pa_stream* stream, size_t bytes, void* self);
    static void onDrained(pa_stream* stream, int success, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    QByteArray pending_;
    bool hasPending_ = false;
    DecodedSound playing_;
    size_t written_ = 0; // bytes of playing_ handed to the server
};
