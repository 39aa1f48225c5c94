/*
 * Turns the bytes of a WAVE file into interleaved 16-bit samples without going through a file on
 * disk. DecodeWave gives libsndfile a set of callbacks that read from a MemoryFile, which borrows
 * the byte array and keeps a read position, so both must live until the handle is closed. For
 * encodings other than plain 8- or 16-bit PCM, the count in the "fact" chunk then cuts off the
 * padding. WaveResource fetches bytes to decode from the embedded resources.
 */
#include "WaveSound.h"

#include <QFile>
#include <QtEndian>

#include <sndfile.h>

#include <cstring>

namespace {

struct MemoryFile {
    const QByteArray* bytes;
    sf_count_t position = 0;
};

sf_count_t memLength(void* user)
{
    return static_cast<MemoryFile*>(user)->bytes->size();
}

sf_count_t memSeek(sf_count_t offset, int whence, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = f->position;
    else if (whence == SEEK_END)
        base = f->bytes->size();
    // Any whence other than SEEK_CUR and SEEK_END counts from 0. A target equal to the size is
    // allowed and means end of data; a refused seek leaves the position as it was.
    const sf_count_t target = base + offset;
    if (target < 0 || target > f->bytes->size())
        return -1;
    f->position = target;
    return f->position;
}

sf_count_t memRead(void* out, sf_count_t count, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t left = f->bytes->size() - f->position;
    const sf_count_t n = std::min(count, left);
    if (n > 0)
        std::memcpy(out, f->bytes->constData() + f->position, static_cast<size_t>(n));
    f->position += std::max<sf_count_t>(n, 0);
    return std::max<sf_count_t>(n, 0);
}

sf_count_t memWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t memTell(void* user)
{
    return static_cast<MemoryFile*>(user)->position;
}

// The sample count of a compressed WAVE file's "fact" chunk, or -1. Its last block
// is padded, so the count is what tells where the sound ends.
sf_count_t factSampleCount(const QByteArray& bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return -1;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const quint32 size = qFromLittleEndian<quint32>(data + at + 4);
        // The count is the first field of the chunk body, so bytes at + 8 to at + 11 must exist.
        if (bytes.mid(at, 4) == "fact" && size >= 4 && at + 12 <= bytes.size())
            return qFromLittleEndian<quint32>(data + at + 8);
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + qsizetype(size) + (size & 1);
    }
    return -1;
}

} // namespace

std::optional<DecodedSound> DecodeWave(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    MemoryFile file{&bytes};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf)
        return std::nullopt;
    DecodedSound sound;
    sound.sampleRate = info.samplerate;
    sound.channels = info.channels;
    // The limit of 2^28 frames bounds the allocation below when a header claims an enormous
    // length.
    if (info.channels <= 0 || info.frames <= 0 || info.frames > (sf_count_t(1) << 28)) {
        sf_close(sf);
        return std::nullopt;
    }
    sf_count_t frames = info.frames;
    if ((info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_PCM_16
        && (info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_PCM_U8) {
        const sf_count_t fact = factSampleCount(bytes);
        // The chunk can shorten the sound but never lengthen it beyond what libsndfile reports.
        if (fact > 0 && fact < frames)
            frames = fact;
    }
    sound.samples.resize(static_cast<size_t>(frames * info.channels));
    const sf_count_t got = sf_readf_short(sf, sound.samples.data(), frames);
    sf_close(sf);
    if (got <= 0)
        return std::nullopt;
    // Fewer frames than asked for may arrive; without this cut the rest would play as silence.
    sound.samples.resize(static_cast<size_t>(got * info.channels));
    return sound;
}

QByteArray WaveResource(const char* name)
{
    QFile file(QStringLiteral(":/WAVE/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
