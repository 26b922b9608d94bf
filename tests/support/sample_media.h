#pragma once

#include <QByteArray>
#include <QtEndian>

// A mono 16-bit PCM WAV file of silence with the given rate and number of samples.
inline QByteArray wav_bytes(int sample_rate, int samples) {
    QByteArray out;
    auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    const quint32 data_size = quint32(samples) * 2;
    out.append("RIFF");
    u32(36 + data_size);
    out.append("WAVE");
    out.append("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(quint32(sample_rate));
    u32(quint32(sample_rate) * 2);
    u16(2);
    u16(16);
    out.append("data");
    u32(data_size);
    out.append(QByteArray(int(data_size), '\0'));
    return out;
}
