/*
 * Decodes RIFF WAVE sounds, 8- or 16-bit PCM and Microsoft ADPCM, into interleaved 16-bit samples.
 * splitWave walks the chunks and collects the format fields and the place of the samples;
 * decodable then has to accept them before either decoder runs, as the decoders divide and index
 * by those fields unchecked. The collected parts point into the caller's byte array, which must
 * outlive them.
 */
#include "platform/standins/WaveSound.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace {

constexpr int FormatPcm = 1;
constexpr int FormatMsAdpcm = 2;
// PCM is cut off at this many frames, while ADPCM that exceeds it is refused.
constexpr std::int64_t MaxFrames = std::int64_t(1) << 28;

// The bytes of a RIFF WAVE file that decoding needs: its "fmt " chunk's fields, its
// samples (as far as the file holds them) and the "fact" chunk's sample count.
struct WaveParts {
    int formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
    int samplesPerBlock = 0; // Microsoft ADPCM
    std::vector<std::array<int, 2>> coefficients; // Microsoft ADPCM
    const uchar* data = nullptr;
    qsizetype dataSize = 0;
    // Stays -1 without a "fact" chunk; only a count above 0 can shorten the sound.
    std::int64_t factSamples = -1;
};

int u16(const uchar* p)
{
    return qFromLittleEndian<quint16>(p);
}

int s16(const uchar* p)
{
    return qFromLittleEndian<qint16>(p);
}

std::optional<WaveParts> splitWave(const QByteArray& bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    const auto* base = reinterpret_cast<const uchar*>(bytes.constData());
    WaveParts parts;
    bool format = false;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = qFromLittleEndian<quint32>(base + at + 4);
        const uchar* body = base + at + 8;
        // A chunk that claims more than the file holds is cut to what is there, so a truncated
        // file still gives its first part.
        const qsizetype held = std::min<qsizetype>(size, bytes.size() - at - 8);
        if (id == "fmt " && held >= 16) {
            format = true;
            parts.formatTag = u16(body);
            parts.channels = u16(body + 2);
            parts.sampleRate = int(qFromLittleEndian<quint32>(body + 4));
            parts.blockAlign = u16(body + 12);
            parts.bitsPerSample = u16(body + 14);
            if (parts.formatTag == FormatMsAdpcm && held >= 22) {
                parts.samplesPerBlock = u16(body + 18);
                const int count = u16(body + 20);
                // Pairs take 4 bytes each from offset 22, and the chunk's end stops a count that
                // is too large: 50 bytes hold seven pairs, the last one ending at 22 + 24 + 4 =
                // 50.
                for (int i = 0; i < count && 22 + 4 * i + 4 <= held; ++i)
                    parts.coefficients.push_back(
                        {s16(body + 22 + 4 * i), s16(body + 22 + 4 * i + 2)});
            }
        } else if (id == "fact" && held >= 4) {
            parts.factSamples = qFromLittleEndian<quint32>(body);
        } else if (id == "data" && !parts.data) {
            // The first "data" chunk counts; later ones are skipped.
            parts.data = body;
            parts.dataSize = held;
        }
        // Chunks are padded to an even length that their size leaves out: a size of 5 moves on by
        // 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    // The limit of 8 channels is also the size of the per-channel arrays in decodeMsAdpcm.
    if (!format || !parts.data || parts.channels < 1 || parts.channels > 8 || parts.sampleRate <= 0)
        return std::nullopt;
    return parts;
}

// 8- or 16-bit PCM (decodable() has checked which).
bool decodePcm(const WaveParts& w, std::vector<std::int16_t>& out)
{
    const int bytesPerSample = w.bitsPerSample / 8;
    // The division drops an incomplete frame at the end.
    const std::int64_t frames
        = std::min<std::int64_t>(w.dataSize / (bytesPerSample * w.channels), MaxFrames);
    out.resize(size_t(frames * w.channels));
    for (size_t i = 0; i < out.size(); ++i) {
        const uchar* p = w.data + qsizetype(i) * bytesPerSample;
        // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        out[i] = bytesPerSample == 1 ? std::int16_t((int(*p) - 128) * 256) : std::int16_t(s16(p));
    }
    return true;
}

// Microsoft ADPCM: blocks of a header per channel (predictor, step, the two newest
// samples, oldest first out) followed by 4-bit codes, high nibble first, channels
// interleaved. The last block may be short; the "fact" count says where the sound ends.
bool decodeMsAdpcm(const WaveParts& w, std::vector<std::int16_t>& out)
{
    static constexpr int Adaptation[16]
        = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
    static const std::vector<std::array<int, 2>> Standard
        = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    const std::vector<std::array<int, 2>>& coefficients
        = w.coefficients.empty() ? Standard : w.coefficients;
    const int channels = w.channels;
    const int header = 7 * channels; // decodable() has checked blocks are longer
    // Without a stated count it follows from the block size: a mono block of 256 bytes has (256 -
    // 7) * 2 = 498 codes, plus the two samples in its header, so 500.
    const int perBlock
        = w.samplesPerBlock > 0 ? w.samplesPerBlock : (w.blockAlign - header) * 2 / channels + 2;
    // Refuses a stated count that needs more codes than a block has room for.
    if (perBlock < 2 || (perBlock - 2) * channels > (w.blockAlign - header) * 2)
        return false;
    for (qsizetype block = 0; block + header <= w.dataSize; block += w.blockAlign) {
        const uchar* b = w.data + block;
        const qsizetype size = std::min<qsizetype>(w.blockAlign, w.dataSize - block);
        std::array<int, 8> predictor{}, delta{}, newer{}, older{};
        for (int c = 0; c < channels; ++c) {
            predictor[c] = b[c];
            if (predictor[c] >= int(coefficients.size()))
                return !out.empty(); // a broken block: the sound ends before it
            // The header groups its fields by kind, not by channel: in stereo the predictors are
            // at bytes 0 and 1, the steps at 2 and 4, the newer samples at 6 and 8, the older ones
            // at 10 and 12.
            delta[c] = s16(b + channels + 2 * c);
            newer[c] = s16(b + 3 * channels + 2 * c);
            older[c] = s16(b + 5 * channels + 2 * c);
        }
        for (int c = 0; c < channels; ++c)
            out.push_back(std::int16_t(older[c]));
        for (int c = 0; c < channels; ++c)
            out.push_back(std::int16_t(newer[c]));
        // A short last block gives only the codes it holds.
        const qsizetype codes
            = std::min<qsizetype>((size - header) * 2, qsizetype(perBlock - 2) * channels);
        for (qsizetype k = 0; k < codes; ++k) {
            const int c = int(k % channels);
            const uchar byte = b[header + k / 2];
            const int code = k % 2 == 0 ? byte >> 4 : byte & 0x0F;
            // The code is a 4-bit two's complement number: 15 means -1 and 8 means -8.
            const int signedCode = code >= 8 ? code - 16 : code;
            const auto& [first, second] = coefficients[size_t(predictor[c])];
            // Coefficients are in 256ths. The pair 512, -256 continues a straight line: after 90
            // and 100 it predicts (51200 - 23040) >> 8 = 110.
            const int predicted = (newer[c] * first + older[c] * second) >> 8;
            const int sample = std::clamp(predicted + signedCode * delta[c], -32768, 32767);
            // The step for the next code, looked up by the unsigned code: a step of 16 grows to 48
            // after code 8, while code 0 would give 14 and is held at the minimum of 16.
            delta[c] = std::max((Adaptation[code] * delta[c]) >> 8, 16);
            older[c] = newer[c];
            newer[c] = sample;
            out.push_back(std::int16_t(sample));
        }
        if (std::int64_t(out.size()) / channels > MaxFrames)
            return false;
    }
    // A short block can end in the middle of a frame; the resize below cuts that remainder off.
    const std::int64_t frames = std::int64_t(out.size()) / channels;
    if (w.factSamples > 0 && w.factSamples < frames)
        out.resize(size_t(w.factSamples * channels));
    else
        out.resize(size_t(frames * channels));
    return true;
}

// Whether the format is one of the decoded ones and the data holds a first frame.
bool decodable(const WaveParts& w)
{
    if (w.formatTag == FormatPcm)
        return (w.bitsPerSample == 8 || w.bitsPerSample == 16)
            && w.dataSize >= qsizetype(w.bitsPerSample / 8 * w.channels);
    // Blocks longer than their header also keep the decoder's block loop moving forward.
    if (w.formatTag == FormatMsAdpcm)
        return w.bitsPerSample == 4 && w.blockAlign > 7 * w.channels
            && w.dataSize >= 7 * w.channels;
    return false;
}

} // namespace

// Looks at the chunks and format fields only, so DecodeWave can still fail on a file accepted
// here, for instance when its first ADPCM block names a predictor that does not exist.
bool IsDecodableWave(const QByteArray& bytes)
{
    const std::optional<WaveParts> parts = splitWave(bytes);
    return parts && decodable(*parts);
}

std::optional<DecodedSound> DecodeWave(const QByteArray& bytes)
{
    const std::optional<WaveParts> parts = splitWave(bytes);
    if (!parts || !decodable(*parts))
        return std::nullopt;
    DecodedSound sound;
    sound.sampleRate = parts->sampleRate;
    sound.channels = parts->channels;
    const bool decoded = parts->formatTag == FormatPcm ? decodePcm(*parts, sound.samples)
        : parts->formatTag == FormatMsAdpcm            ? decodeMsAdpcm(*parts, sound.samples)
                                                       : false;
    if (!decoded || sound.frames() <= 0)
        return std::nullopt;
    return sound;
}

QByteArray WaveResource(const char* name)
{
    QFile file(QStringLiteral(":/WAVE/") + QString::fromLatin1(name));
    // A name with no resource gives an empty array, which splitWave turns down as shorter than 12
    // bytes.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
