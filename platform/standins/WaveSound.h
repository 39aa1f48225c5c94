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

// Decodes a RIFF WAVE file held in memory: 8- and 16-bit PCM and Microsoft ADPCM, the
// encodings of the program's sounds. No value when the bytes are not a readable sound
// of these.
std::optional<DecodedSound> DecodeWave(const QByteArray& bytes);

// Whether DecodeWave would give a sound, told from the file's header alone (without
// decoding it).
bool IsDecodableWave(const QByteArray& bytes);

// The bytes of an embedded WAVE resource, empty when there is none of that name.
QByteArray WaveResource(const char* name);
