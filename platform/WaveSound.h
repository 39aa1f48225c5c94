#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

// A sound decoded to 16-bit signed samples, channels interleaved.
struct DecodedSound {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
    std::int64_t frames() const { return channels ? std::int64_t(samples.size()) / channels : 0; }
};

// Decodes a RIFF WAVE file held in memory (PCM, Microsoft ADPCM and the other
// encodings libsndfile reads). No value when the bytes are not a readable sound.
std::optional<DecodedSound> DecodeWave(const QByteArray& bytes);

// The bytes of an embedded WAVE resource, empty when there is none of that name.
QByteArray WaveResource(const char* name);
