/*
 * Walks the chunks of a RIFF file held in memory and gathers the format fields and sample count,
 * for tests to compare. Numbers are read as little-endian whatever the machine.
 */
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <optional>

// The fields of a RIFF WAVE file's "fmt " chunk, read straight from its bytes.
struct WaveHeader {
    int formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
    int samplesPerBlock = 0; // Microsoft ADPCM only
    int factSamples = -1; // sample count of the "fact" chunk, where there is one
};

// Gives nothing when the RIFF or WAVE mark or a "fmt " chunk is missing. Where a chunk occurs
// twice, the later one counts.
inline std::optional<WaveHeader> readWaveHeader(const QByteArray& bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    std::optional<WaveHeader> header;
    int factSamples = -1;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const auto size = qFromLittleEndian<quint32>(data + at + 4);
        if (id == "fmt " && at + 8 + 16 <= bytes.size()) {
            const uchar* f = data + at + 8;
            WaveHeader h;
            h.formatTag = qFromLittleEndian<quint16>(f);
            h.channels = qFromLittleEndian<quint16>(f + 2);
            h.sampleRate = int(qFromLittleEndian<quint32>(f + 4));
            h.blockAlign = qFromLittleEndian<quint16>(f + 12);
            h.bitsPerSample = qFromLittleEndian<quint16>(f + 14);
            if (h.formatTag == 2 && size >= 20)
                h.samplesPerBlock = qFromLittleEndian<quint16>(f + 18);
            header = h;
        } else if (id == "fact" && size >= 4 && at + 12 <= bytes.size()) {
            factSamples = int(qFromLittleEndian<quint32>(data + at + 8));
        }
        // Chunks start at even offsets: a body of 5 bytes has one pad byte, so the step is 8 + 5 +
        // 1 = 14.
        at += 8 + size + (size & 1);
    }
    // Joined after the walk, so "fact" may stand before or after "fmt "; -1 remains when there was
    // none.
    if (header)
        header->factSamples = factSamples;
    return header;
}
