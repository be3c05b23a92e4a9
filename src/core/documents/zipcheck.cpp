#include "documents/zipcheck.h"
#include <QByteArray>
#include <QFile>
#include <zlib.h>

namespace {
constexpr qint64 EndRecordSize = 22, MaxComment = 0xFFFF;
constexpr quint32 EndSignature = 0x06054b50, CentralSignature = 0x02014b50, LocalSignature = 0x04034b50;

quint32 le(const QByteArray& b, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<quint8>(b[at + i]);
    return v;
}

bool fail(QString* why, const QString& text) {
    if (why)
        *why = text;
    return false;
}

// The root element's name of an XML text: the first element after the declaration.
QByteArray rootName(const QByteArray& head) {
    qsizetype at = 0;
    while ((at = head.indexOf('<', at)) >= 0 && at + 1 < head.size() &&
           (head[at + 1] == '?' || head[at + 1] == '!'))
        ++at;
    if (at < 0)
        return {};
    qsizetype end = at + 1;
    while (end < head.size() && head[end] != ' ' && head[end] != '>' && head[end] != '/' &&
           head[end] != '\r' && head[end] != '\n')
        ++end;
    return head.mid(at + 1, end - at - 1);
}

// Inflates one part (stored or deflated) and checks its size, checksum and, for XML, its closing tag.
bool checkPart(const QByteArray& zip, qsizetype localAt, const QByteArray& name, quint16 method,
               quint32 packed, quint32 size, quint32 crc, QString* why) {
    if (localAt + 30 > zip.size() || le(zip, localAt, 4) != LocalSignature)
        return fail(why, QStringLiteral("нет части %1").arg(QString::fromUtf8(name)));
    const qsizetype dataAt = localAt + 30 + le(zip, localAt + 26, 2) + le(zip, localAt + 28, 2);
    if (dataAt + packed > zip.size())
        return fail(why, QStringLiteral("часть %1 обрезана").arg(QString::fromUtf8(name)));
    QByteArray head, tail;
    quint32 sum = crc32(0, nullptr, 0);
    quint64 total = 0;
    auto take = [&](const char* data, qsizetype n) {
        sum = crc32(sum, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(n));
        total += static_cast<quint64>(n);
        if (head.size() < 512)
            head.append(data, std::min<qsizetype>(n, 512 - head.size()));
        tail.append(data, n);
        if (tail.size() > 256)
            tail.remove(0, tail.size() - 256);
    };
    if (method == 0) {
        take(zip.constData() + dataAt, packed);
    } else if (method == 8) {
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return fail(why, QStringLiteral("zlib"));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + dataAt));
        z.avail_in = packed;
        char out[1 << 16];
        int status = Z_OK;
        while (status == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            status = inflate(&z, Z_NO_FLUSH);
            take(out, static_cast<qsizetype>(sizeof out - z.avail_out));
            if (status == Z_BUF_ERROR && z.avail_in == 0)
                break;
        }
        inflateEnd(&z);
        if (status != Z_STREAM_END)
            return fail(why, QStringLiteral("часть %1 не распаковывается").arg(QString::fromUtf8(name)));
    } else {
        return fail(why, QStringLiteral("неизвестное сжатие части %1").arg(QString::fromUtf8(name)));
    }
    if (total != size || sum != crc)
        return fail(why, QStringLiteral("часть %1 повреждена").arg(QString::fromUtf8(name)));
    if (name.endsWith(".xml") || name.endsWith(".rels")) {
        const QByteArray root = rootName(head);
        if (root.isEmpty() || !tail.trimmed().endsWith("</" + root + ">"))
            return fail(why, QStringLiteral("часть %1 обрывается").arg(QString::fromUtf8(name)));
    }
    return true;
}
} // namespace

bool XlsxIsWhole(const QString& path, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(why, file.errorString());
    const QByteArray zip = file.readAll();
    if (zip.size() < EndRecordSize || le(zip, 0, 4) != LocalSignature)
        return fail(why, QStringLiteral("файл не похож на книгу"));
    // The closing record, and the directory it points at, right before it.
    qsizetype end = -1;
    for (qsizetype i = zip.size() - EndRecordSize;
         i >= std::max<qsizetype>(0, zip.size() - EndRecordSize - MaxComment); --i)
        if (le(zip, i, 4) == EndSignature && i + EndRecordSize + le(zip, i + 20, 2) == zip.size()) {
            end = i;
            break;
        }
    if (end < 0)
        return fail(why, QStringLiteral("файл обрезан"));
    const quint32 entries = le(zip, end + 10, 2), directorySize = le(zip, end + 12, 4);
    qsizetype at = le(zip, end + 16, 4);
    if (at + qsizetype{directorySize} != end)
        return fail(why, QStringLiteral("оглавление файла повреждено"));
    for (quint32 n = 0; n < entries; ++n) {
        if (at + 46 > end || le(zip, at, 4) != CentralSignature)
            return fail(why, QStringLiteral("оглавление файла повреждено"));
        const auto method = static_cast<quint16>(le(zip, at + 10, 2));
        const quint32 crc = le(zip, at + 16, 4), packed = le(zip, at + 20, 4), size = le(zip, at + 24, 4);
        const quint32 nameLength = le(zip, at + 28, 2), extra = le(zip, at + 30, 2),
                      comment = le(zip, at + 32, 2);
        const QByteArray name = zip.mid(at + 46, nameLength);
        if (!checkPart(zip, le(zip, at + 42, 4), name, method, packed, size, crc, why))
            return false;
        at += 46 + nameLength + extra + comment;
    }
    return true;
}
