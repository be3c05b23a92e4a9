#include "documents/storedzip.h"
#include <QtEndian>
#include <zlib.h>

namespace {
void Put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void Put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
} // namespace

void StoredZip::add(const QString& name, const QByteArray& data) {
    const QByteArray path = name.toUtf8();
    const quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    const quint32 offset = quint32(out_.size());
    constexpr quint16 Time = 0, Date = (1 << 5) | 1; // 1980-01-01 00:00: the same bytes for the same report
    const auto common = [&](QByteArray& to) {
        Put16(to, 10); // version needed: stored
        Put16(to, 0);  // flags
        Put16(to, 0);  // stored
        Put16(to, Time);
        Put16(to, Date);
        Put32(to, crc);
        Put32(to, quint32(data.size()));
        Put32(to, quint32(data.size()));
        Put16(to, quint16(path.size()));
        Put16(to, 0); // extra
    };
    Put32(out_, 0x04034b50);
    common(out_);
    out_ += path;
    out_ += data;
    Put32(directory_, 0x02014b50);
    Put16(directory_, 20); // made by
    common(directory_);
    Put16(directory_, 0); // comment
    Put16(directory_, 0); // disk
    Put16(directory_, 0); // internal attributes
    Put32(directory_, 0); // external attributes
    Put32(directory_, offset);
    directory_ += path;
    ++count_;
}

QByteArray StoredZip::finish() {
    const quint32 at = quint32(out_.size());
    out_ += directory_;
    Put32(out_, 0x06054b50);
    Put16(out_, 0);
    Put16(out_, 0);
    Put16(out_, quint16(count_));
    Put16(out_, quint16(count_));
    Put32(out_, quint32(directory_.size()));
    Put32(out_, at);
    Put16(out_, 0);
    return out_;
}
